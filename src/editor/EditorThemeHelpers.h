#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The custom-bar switches' style: no "cwHorizontalSwitch", "cwVerticalSwitch" true and
    "cwVerticalAirportSwitch" true in Standard (an upright slide switch), false in Tactical (the
    airport switch). */
void setVerticalSwitchStyle (juce::ToggleButton& toggle, const ThemePalette& palette);
