#include "ui/ButtonFaces.h"

// TODO: still to be implemented; each stub does nothing.

void drawPrimaryFace (juce::Graphics& g, juce::Rectangle<float> rect, bool enabled, bool down, bool highlighted, bool tactical)
{
    juce::ignoreUnused (g, rect, enabled, down, highlighted, tactical);
}

void drawStandardFaceTexture (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize)
{
    juce::ignoreUnused (g, rect, cornerSize);
}

void drawTacticalFaceTexture (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize)
{
    juce::ignoreUnused (g, rect, cornerSize);
}

void drawRecessBody (juce::Graphics& g, juce::Rectangle<float> rect, bool groove)
{
    juce::ignoreUnused (g, rect, groove);
}

void drawKeycap (juce::Graphics& g, juce::Rectangle<float> rect, float unit, bool groove)
{
    juce::ignoreUnused (g, rect, unit, groove);
}

void drawClippedHighlightLine (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, float yOffset, float thickness, juce::Colour colour)
{
    juce::ignoreUnused (g, rect, cornerSize, yOffset, thickness, colour);
}

void clipToHalf (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, bool topHalf)
{
    juce::ignoreUnused (g, rect, cornerSize, topHalf);
}

void drawCheckbox (juce::Graphics& g, juce::Rectangle<float> rect, bool ticked, bool down, bool highlighted, const ThemePalette& palette)
{
    juce::ignoreUnused (g, rect, ticked, down, highlighted, palette);
}
