#include "editor/VoicePackIndicator.h"

#include "ui/UiFonts.h"

VoicePackIndicator::VoicePackIndicator()
{
    setInterceptsMouseClicks (true, false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

VoicePackIndicator::~VoicePackIndicator() = default;

void VoicePackIndicator::setValue (juce::int32 newValue)
{
    if (newValue != value)
    {
        value = newValue;
        repaint();
    }
}

void VoicePackIndicator::setBracketed (bool shouldBeBracketed)
{
    if (shouldBeBracketed != bracketed)
    {
        bracketed = shouldBeBracketed;
        repaint();
    }
}

void VoicePackIndicator::setTextColour (juce::Colour newColour)
{
    if (newColour != textColour)
    {
        textColour = newColour;
        repaint();
    }
}

void VoicePackIndicator::setFont (juce::Font newFont)
{
    font = std::move (newFont);
    repaint();
}

void VoicePackIndicator::mouseUp (const juce::MouseEvent& event)
{
    if (! event.mouseWasDraggedSinceMouseDown())
        showMenu();
}

void VoicePackIndicator::showMenu()
{
    // TODO: the popup menu, shown asynchronously on the indicator; onChoice with a new choice.
}

void VoicePackIndicator::paint (juce::Graphics& g)
{
    // TODO: the tag and the arrow, optionally in brackets, left to right.
    juce::ignoreUnused (g);
}
