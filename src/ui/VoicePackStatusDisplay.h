#pragma once

#include <juce_graphics/juce_graphics.h>

/** What the status column of the voice-pack catalogue shows for one row. */
struct VoicePackStatusDisplay
{
    juce::String text;
    juce::Colour textColour;
    juce::Colour accentColour;
};
