/*
 * Shows the stored voice pack in the header and offers all packs in a popup menu. The setters only
 * store and repaint, and paint draws the pack name through the shared header helper with the
 * open-arrow state. A click without drag, or a press key, calls showMenu. showMenu takes one
 * snapshot of the pack list, builds items with menuItems and opens the menu asynchronously.
 * menuClosed then clears the open state and passes the result through choiceFor, and onChoice is
 * called only for a new installed pack. Menu ids are pack indices plus one, so 0, the dismissed
 * result, names no pack.
 */
#include "editor/VoicePackIndicator.h"

#include "support/EngineTexts.h"
#include "ui/KeyboardNavigation.h"

VoicePackIndicator::VoicePackIndicator()
{
    setInterceptsMouseClicks (true, false);

    // A stop of the window's Tab order; a click opens the menu without taking the focus.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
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
    // A press that turned into a drag opens no menu.
    if (! event.mouseWasDraggedSinceMouseDown())
        showMenu();
}

bool VoicePackIndicator::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets other keys, and any key while disabled, pass on to the parent.
    if (! KeyboardNavigation::isPressKey (key) || ! isEnabled())
        return false;

    showMenu();
    return true;
}

//==============================================================================
std::vector<IndicatorMenuItem> VoicePackIndicator::menuItems (juce::int32 shownValue, const std::vector<VoicePackInfo>& packs)
{
    std::vector<IndicatorMenuItem> items;

    for (size_t i = 0; i < packs.size(); ++i)
        items.push_back ({ packs[i].displayName, packs[i].installed, (juce::int32) packs[i].voice == shownValue, (int) i + 1 });

    return items;
}

std::optional<SpeechVoicePack> VoicePackIndicator::choiceFor (int result, juce::int32 shownValue, const std::vector<VoicePackInfo>& packs)
{
    // The dismissed result 0 and any id past the list give nothing. For example, with two packs,
    // result 3 gives index 2, which is rejected.
    if (result < 1 || (size_t) (result - 1) >= packs.size())
        return std::nullopt;

    const auto& pack = packs[(size_t) (result - 1)];

    // Greyed packs are refused here as well, and picking the voice already shown asks for nothing.
    if (! pack.installed || (juce::int32) pack.voice == shownValue)
        return std::nullopt;

    return pack.voice;
}

std::vector<VoicePackInfo> VoicePackIndicator::packsForMenu()
{
    // The list is used only if it is already loaded, so the menu never waits for the background
    // read.
    if (auto packs = listVoicePacksIfLoaded())
        return std::move (*packs);

    std::vector<VoicePackInfo> unknown;

    for (const auto voice : { SpeechVoicePack::male, SpeechVoicePack::female })
        unknown.push_back ({ voice, textVoicePackName (voice), {}, false });

    return unknown;
}

void VoicePackIndicator::showMenu()
{
    // The flag is set before the menu opens so that paint shows the open arrow while it is up.
    menuOpen = true;
    repaint();

    auto packs = packsForMenu();
    auto menu = makeIndicatorMenu (menuItems (value, packs));

    // The result is read against the list the menu showed, not one read again later.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safe = juce::Component::SafePointer<VoicePackIndicator> (this), packs = std::move (packs)] (int result)
                        {
                            // If the indicator was deleted while the menu was up, the callback
                            // does nothing.
                            if (safe != nullptr)
                                safe->menuClosed (result, packs);
                        });
}

void VoicePackIndicator::menuClosed (int result, const std::vector<VoicePackInfo>& packs)
{
    if (menuOpen)
    {
        menuOpen = false;
        repaint();
    }

    // The result is checked against the value shown now, which a refresh may have changed while
    // the menu was open.
    if (const auto chosen = choiceFor (result, value, packs); chosen.has_value() && onChoice != nullptr)
        onChoice (*chosen);
}

void VoicePackIndicator::paint (juce::Graphics& g)
{
    // The stored int32 is cast back to SpeechVoicePack to look up its name.
    paintHeaderIndicator (g, getWidth(), getHeight(), textVoicePackName ((SpeechVoicePack) value), bracketed, menuOpen, font, textColour);
}
