#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The animated busy ring: a glow, a faint full-circle track and a 259.2-degree arc in the accent,
    starting at `startAngle` (radians, 0 at twelve o'clock, clockwise). The stroke follows the
    scale and the font height of the display it stands in for (at least 2.5 pixels). The caller
    animates it by repainting with a new start angle. */
void drawBusySpinner (juce::Graphics& g, const ThemePalette& palette, juce::Rectangle<int> rect, float s, float fontHeight, float startAngle);
