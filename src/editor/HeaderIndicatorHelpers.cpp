/*
 * Builds an indicator's popup menu from plain items and paints an indicator as a row of text
 * pieces and a drawn arrow. Painting moves an x cursor along by each piece's measured width, so
 * later pieces start where earlier ones ended.
 */
#include "editor/HeaderIndicatorHelpers.h"

#include "support/JuceCompat.h"
#include "ui/ButtonGlyphs.h"

juce::PopupMenu makeIndicatorMenu (const std::vector<IndicatorMenuItem>& items)
{
    juce::PopupMenu menu;

    // Items go in vector order; resultId passes straight through as the menu's return value.
    for (const auto& item : items)
        menu.addItem (item.resultId, item.text, item.enabled, item.ticked);

    return menu;
}

void paintHeaderIndicator (juce::Graphics& g, int width, int height, const juce::String& tag, bool bracketed, bool menuOpen, const juce::Font& font, juce::Colour colour)
{
    if (width <= 0 || height <= 0)
        return;

    // The arrow is a drawn triangle 0.58 of the font's height (at least 4 pixels): a "▼" or "◀"
    // character that small comes out of the face as a dot.
    const auto arrowSize = juce::jmax (4.0f, font.getHeight() * 0.58f);
    const auto bounds = juce::Rectangle<float> ((float) width, (float) height);

    g.setColour (colour);
    g.setFont (font);
    auto x = 0.0f;

    // Each piece is drawn into the bounds left of x onward; an empty piece or one starting at or
    // past the width is skipped, and x grows by the text's measured width.
    const auto drawPiece = [&] (const juce::String& text)
    {
        if (text.isEmpty() || x >= (float) width)
            return;

        g.drawText (text, bounds.withTrimmedLeft (x), juce::Justification::centredLeft, false);
        x += cw::compat::stringWidth (font, text);
    };

    if (bracketed)
        drawPiece ("[");

    drawPiece (tag);
    drawPiece (" ");

    if (x < (float) width)
    {
        // The saved state confines the arrow to the indicator's bounds and restores the clip
        // before the closing bracket is drawn.
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (bounds.toNearestInt());
        // The arrow's returned width plus a quarter of its size leaves a gap before the closing
        // bracket.
        x += drawIndicatorArrow (g, bounds.withTrimmedLeft (x), arrowSize, menuOpen, colour) + 0.25f * arrowSize;
    }

    if (bracketed)
        drawPiece ("]");
}
