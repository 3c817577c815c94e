#include "editor/AnnouncementLanguageIndicator.h"

#include "ui/UiFonts.h"

AnnouncementLanguageIndicator::AnnouncementLanguageIndicator()
{
    setInterceptsMouseClicks (true, false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

AnnouncementLanguageIndicator::~AnnouncementLanguageIndicator() = default;

void AnnouncementLanguageIndicator::setValue (juce::int32 newValue)
{
    if (newValue != value)
    {
        value = newValue;
        repaint();
    }
}

void AnnouncementLanguageIndicator::setBracketed (bool shouldBeBracketed)
{
    if (shouldBeBracketed != bracketed)
    {
        bracketed = shouldBeBracketed;
        repaint();
    }
}

void AnnouncementLanguageIndicator::setTextColour (juce::Colour newColour)
{
    if (newColour != textColour)
    {
        textColour = newColour;
        repaint();
    }
}

void AnnouncementLanguageIndicator::setFont (juce::Font newFont)
{
    font = std::move (newFont);
    repaint();
}

void AnnouncementLanguageIndicator::mouseUp (const juce::MouseEvent& event)
{
    if (! event.mouseWasDraggedSinceMouseDown())
        showMenu();
}

void AnnouncementLanguageIndicator::showMenu()
{
    // TODO: the popup menu, shown asynchronously on the indicator; onChoice with a new choice.
}

void AnnouncementLanguageIndicator::paint (juce::Graphics& g)
{
    // TODO: the tag and the arrow, optionally in brackets, left to right.
    juce::ignoreUnused (g);
}
