#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Positions a dialog window: centred horizontally over the parent's screen bounds, its top
    round (14 s) below the parent's top; without a parent, centred on the window's own current
    bounds. Sets the window's bounds to that position and the given size. */
void placeDialogBounds (juce::Component& window, juce::Component* parent, int width, int height, float s);

/** True inside the component (0 <= x < width, 0 <= y < height) except over a visible child. */
bool hitTestOutsideChildren (const juce::Component& component, juce::Point<int> point);
