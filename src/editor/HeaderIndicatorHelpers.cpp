#include "editor/HeaderIndicatorHelpers.h"

#include "support/JuceCompat.h"

juce::PopupMenu makeIndicatorMenu (const std::vector<IndicatorMenuItem>& items)
{
    juce::PopupMenu menu;

    for (const auto& item : items)
        menu.addItem (item.resultId, item.text, item.enabled, item.ticked);

    return menu;
}

void paintHeaderIndicator (juce::Graphics& g, int width, int height, const juce::String& tag, bool bracketed, bool menuOpen, const juce::Font& font, juce::Colour colour)
{
    if (width <= 0 || height <= 0)
        return;

    const auto arrowFont = font.withHeight (font.getHeight() * 0.58f);
    const auto arrow = juce::String::fromUTF8 (menuOpen ? "\xe2\x96\xbc" : "\xe2\x97\x80"); // ▼ ◀

    struct Piece
    {
        juce::String text;
        const juce::Font& pieceFont;
    };

    std::vector<Piece> pieces;

    if (bracketed)
        pieces.push_back ({ "[", font });

    pieces.push_back ({ tag, font });
    pieces.push_back ({ " ", font });
    pieces.push_back ({ arrow, arrowFont });

    if (bracketed)
        pieces.push_back ({ "]", font });

    g.setColour (colour);
    auto x = 0.0f;

    for (const auto& piece : pieces)
    {
        if (piece.text.isEmpty())
            continue;

        if (x >= (float) width)
            break;

        g.setFont (piece.pieceFont);
        g.drawText (piece.text, juce::Rectangle<float> (x, 0.0f, (float) width - x, (float) height), juce::Justification::centredLeft, false);
        x += cw::compat::stringWidth (piece.pieceFont, piece.text);
    }
}
