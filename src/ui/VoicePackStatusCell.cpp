#include "ui/VoicePackStatusCell.h"

#include "ui/UiFonts.h"

VoicePackStatusCell::VoicePackStatusCell() = default;
VoicePackStatusCell::~VoicePackStatusCell() = default;

void VoicePackStatusCell::setContent (juce::String newText,
                                      juce::Colour newTextColour,
                                      juce::Colour newAccentColour,
                                      float newScale,
                                      int row,
                                      ClickFunction clickFunction,
                                      ClickFunction doubleClickFunction)
{
    text = std::move (newText);
    textColour = newTextColour;
    accentColour = newAccentColour;
    scale = newScale;
    rowIndex = row;
    onCellClick = std::move (clickFunction);
    onCellDoubleClick = std::move (doubleClickFunction);
    repaint();
}

void VoicePackStatusCell::mouseEnter (const juce::MouseEvent& event)
{
    // TODO: hovered, pointing-hand cursor, repaint.
    juce::ignoreUnused (event);
}

void VoicePackStatusCell::mouseExit (const juce::MouseEvent& event)
{
    // TODO: not hovered, normal cursor, repaint.
    juce::ignoreUnused (event);
}

void VoicePackStatusCell::mouseUp (const juce::MouseEvent& event)
{
    // TODO: onCellClick for a single click without drag.
    juce::ignoreUnused (event);
}

void VoicePackStatusCell::mouseDoubleClick (const juce::MouseEvent& event)
{
    // TODO: onCellDoubleClick.
    juce::ignoreUnused (event);
}

void VoicePackStatusCell::paint (juce::Graphics& g)
{
    // TODO: hover fill and semibold accent text, or the plain text.
    juce::ignoreUnused (g);
}
