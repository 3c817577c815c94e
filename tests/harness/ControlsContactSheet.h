#pragma once

#include <juce_graphics/juce_graphics.h>

/** One picture of every control style of the look-and-feel: a row per style (tabs, primary,
    square, language and action buttons, mute, checkbox and the switches, combo boxes, the
    increment/decrement slider, plain labels and popup menus in English and Chinese), a column per
    theme and state (enabled, disabled, hovered, pressed). Real framework widgets drawn offscreen
    through CuewrightLookAndFeel, so a person can judge the whole look at a glance.

    Leaves the interface language as it found it. Message thread. */
juce::Image renderControlsContactSheet();
