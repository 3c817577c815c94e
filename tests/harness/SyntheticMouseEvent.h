#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A mouse event on a component as JUCE would deliver it, for calling a view's mouse handlers
    directly: positions are in the component's own coordinates, the event and its origin are
    the component, and the time is now. */
struct SyntheticMouseEvent
{
    juce::Point<float> at;
    juce::Point<float> downAt = at;
    juce::ModifierKeys modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    int clicks = 1;
    bool dragged = false;

    juce::MouseEvent on (juce::Component& component) const;
};
