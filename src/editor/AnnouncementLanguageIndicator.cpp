/*
 * Draws the announcement language as a header badge and opens an asynchronous popup of the two
 * languages on a click without drag, or on a press key while enabled. The editor pushes the shown
 * value and style through the setters, each repainting. menuOpen stays set while the popup is up
 * and is passed to the painter. When the popup returns, menuClosed clears it and hands a differing
 * choice to onChoice.
 */
#include "editor/AnnouncementLanguageIndicator.h"

#include "support/InterfaceLabels.h"
#include "ui/KeyboardNavigation.h"

AnnouncementLanguageIndicator::AnnouncementLanguageIndicator()
{
    setInterceptsMouseClicks (true, false);

    // A stop of the window's Tab order; a click opens the menu without taking the focus.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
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

// Unlike the other setters, this one repaints every time, with no comparison against the old font.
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

bool AnnouncementLanguageIndicator::keyPressed (const juce::KeyPress& key)
{
    // Returning false for other keys, or for any key while disabled, lets the key go on to the
    // parent, so Tab navigation keeps working.
    if (! KeyboardNavigation::isPressKey (key) || ! isEnabled())
        return false;

    showMenu();
    return true;
}

//==============================================================================
std::vector<IndicatorMenuItem> AnnouncementLanguageIndicator::menuItems (juce::int32 shownValue)
{
    return {
        { textChineseLanguageName(), true, shownValue == (juce::int32) AnnouncementLanguage::chinese, 1 },
        { textEnglishLanguageName(), true, shownValue == (juce::int32) AnnouncementLanguage::english, 2 },
    };
}

std::optional<AnnouncementLanguage> AnnouncementLanguageIndicator::choiceFor (int result, juce::int32 shownValue)
{
    if (result <= 0)
        return std::nullopt;

    // Any positive result other than 2 maps to Chinese. For example, result 2 with Chinese shown
    // yields English, while result 1 with Chinese shown yields nothing.
    const auto chosen = result == 2 ? AnnouncementLanguage::english : AnnouncementLanguage::chinese;

    if ((juce::int32) chosen == shownValue)
        return std::nullopt;

    return chosen;
}

void AnnouncementLanguageIndicator::showMenu()
{
    menuOpen = true;
    repaint();

    // The SafePointer lets the callback see that the indicator was deleted while the menu was
    // open, and then it does nothing.
    makeIndicatorMenu (menuItems (value))
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safe = juce::Component::SafePointer<AnnouncementLanguageIndicator> (this)] (int result)
                        {
                            if (safe != nullptr)
                                safe->menuClosed (result);
                        });
}

void AnnouncementLanguageIndicator::menuClosed (int result)
{
    if (menuOpen)
    {
        menuOpen = false;
        repaint();
    }

    // The choice is judged against the value shown now: a refresh while the menu was open wins.
    if (const auto chosen = choiceFor (result, value); chosen.has_value() && onChoice != nullptr)
        onChoice (*chosen);
}

void AnnouncementLanguageIndicator::paint (juce::Graphics& g)
{
    // The stored int is cast back to the enum for the badge text; the painter also gets the
    // bracket and open-menu flags.
    paintHeaderIndicator (g, getWidth(), getHeight(), textLanguageBadge ((AnnouncementLanguage) value), bracketed, menuOpen, font, textColour);
}
