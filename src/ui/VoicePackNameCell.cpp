/*
 * Draws one catalogue name as clipped, single-line text inset 4 pixels on each side. setContent
 * skips the repaint when nothing changed, and the cell passes every click to its parent.
 */
#include "ui/VoicePackNameCell.h"

#include "ui/UiFonts.h"

VoicePackNameCell::VoicePackNameCell()
{
    setInterceptsMouseClicks (false, false);
}

VoicePackNameCell::~VoicePackNameCell() = default;

void VoicePackNameCell::setContent (juce::String newText, juce::Colour colour, float newScale)
{
    // The settings page refreshes the catalogue every status tick: repaint only what changed.
    if (text == newText && textColour == colour && scale == newScale)
        return;

    text = std::move (newText);
    textColour = colour;
    scale = newScale;
    repaint();
}

void VoicePackNameCell::paint (juce::Graphics& g)
{
    // For example, a 100-pixel cell gets 92 pixels of text starting at x = 4; a cell under 9
    // pixels gets no text width.
    const auto width = getWidth() >= 9 ? getWidth() - 8 : 0;

    g.setColour (textColour);
    g.setFont (juce::Font (makeUiFont (12.0f * scale)));
    g.drawText (text, 4, 0, width, juce::jmax (getHeight(), 0), juce::Justification::centredLeft, true);
}
