#include "ui/SwitchFaces.h"

// TODO: still to be implemented; each stub does nothing.

void drawSlideSwitch (juce::Graphics& g, juce::Rectangle<float> rect, bool on, const ThemePalette& palette)
{
    juce::ignoreUnused (g, rect, on, palette);
}

void drawAirportSwitch (juce::Graphics& g, juce::Rectangle<float> rect, bool on)
{
    juce::ignoreUnused (g, rect, on);
}

void drawAirportPlate (juce::Graphics& g, juce::Rectangle<float> rect, float unit)
{
    juce::ignoreUnused (g, rect, unit);
}

void drawGlowHalo (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour, float radius)
{
    juce::ignoreUnused (g, rect, colour, radius);
}
