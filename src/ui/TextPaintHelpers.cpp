#include "ui/TextPaintHelpers.h"

// TODO: still to be implemented; each stub does nothing.

juce::Font makeMonospacedFont (float height)
{
    juce::ignoreUnused (height);
    return {};
}

void drawGlowLine (juce::Graphics& g, juce::Rectangle<int> rect, const juce::String& text, juce::Colour colour, bool enabled, bool glow, float s)
{
    juce::ignoreUnused (g, rect, text, colour, enabled, glow, s);
}

void drawGlowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> rect, const juce::Font& font, juce::Colour textColour, juce::Colour glowColour, juce::Justification justification)
{
    juce::ignoreUnused (g, text, rect, font, textColour, glowColour, justification);
}

juce::Rectangle<int> measureTextBlock (const juce::String& text, float s)
{
    juce::ignoreUnused (text, s);
    return {};
}

juce::Rectangle<int> textBlockBounds (juce::Rectangle<int> area, const juce::String& text, float s)
{
    juce::ignoreUnused (area, text, s);
    return {};
}

void drawTextBlock (juce::Graphics& g, juce::Rectangle<int> rect, const juce::String& text, const ThemePalette& palette, float s)
{
    juce::ignoreUnused (g, rect, text, palette, s);
}
