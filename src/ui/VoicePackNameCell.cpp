#include "ui/VoicePackNameCell.h"

#include "ui/UiFonts.h"

VoicePackNameCell::VoicePackNameCell()
{
    setInterceptsMouseClicks (false, false);
}

VoicePackNameCell::~VoicePackNameCell() = default;

void VoicePackNameCell::setContent (juce::String newText, juce::Colour colour, float newScale)
{
    text = std::move (newText);
    textColour = colour;
    scale = newScale;
    repaint();
}

void VoicePackNameCell::paint (juce::Graphics& g)
{
    // TODO: the name in makeUiFont (12 x scale), centred-left in (4, 0, width - 8, height).
    juce::ignoreUnused (g);
}
