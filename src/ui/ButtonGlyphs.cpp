#include "ui/ButtonGlyphs.h"

// TODO: still to be implemented; each stub does nothing.

void drawMuteGlyph (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour, bool muted)
{
    juce::ignoreUnused (g, rect, colour, muted);
}

void drawTrashGlyph (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour)
{
    juce::ignoreUnused (g, rect, colour);
}

void drawLanguageGlyph (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette, float unit, bool highlighted)
{
    juce::ignoreUnused (g, rect, palette, unit, highlighted);
}

void drawTextCentredAt (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Colour colour, juce::Point<float> point)
{
    juce::ignoreUnused (g, font, text, colour, point);
}
