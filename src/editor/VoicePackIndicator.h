#pragma once

#include "cues/VoicePackInfo.h"
#include "editor/HeaderIndicatorHelpers.h"
#include "engine/CueSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

/** The voice pack in the editor's header; a click opens a menu of the voice packs (those not installed greyed).
    Holds no processor state: the editor writes the current value on every refresh and receives
    the user's choice through onChoice, which may refuse it (the indicator then keeps showing the
    stored value). Message thread only. */
class VoicePackIndicator : public juce::Component
{
public:
    /** Takes clicks on itself but not on children; pointing-hand cursor. */
    VoicePackIndicator();
    ~VoicePackIndicator() override;

    /** Called with the user's choice when it differs from the value shown. */
    std::function<void (SpeechVoicePack)> onChoice;

    /** Each stores and repaints; setValue, setBracketed and setTextColour do nothing for an
        unchanged value. */
    void setValue (juce::int32 newValue);
    void setBracketed (bool shouldBeBracketed);
    void setTextColour (juce::Colour newColour);
    void setFont (juce::Font newFont);

    juce::int32 getValue() const noexcept { return value; }
    bool isMenuOpen() const noexcept { return menuOpen; }
    bool isBracketed() const noexcept { return bracketed; }
    juce::Colour getTextColour() const noexcept { return textColour; }
    const juce::Font& getFont() const noexcept { return font; }

    /** A click without drag opens the menu. */
    void mouseUp (const juce::MouseEvent& event) override;
    /** Space or Return opens the menu, as a click does; the keyboard then works the menu. */
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

    /** The menu for the value shown: item i + 1 for pack i, its display name, enabled only when
        installed, ticked when its voice is the value shown. */
    static std::vector<IndicatorMenuItem> menuItems (juce::int32 shownValue, const std::vector<VoicePackInfo>& packs);

    /** What a menu result asks for: nothing for a dismissed menu, a result that names no pack, a
        pack that is not installed or the voice already shown; otherwise that pack's voice. */
    static std::optional<SpeechVoicePack> choiceFor (int result, juce::int32 shownValue, const std::vector<VoicePackInfo>& packs);

    /** The packs the menu offers: the speech pack's list once it has been read; until then (it is
        read on a background job, and the message thread never waits for it) both voices, greyed. */
    static std::vector<VoicePackInfo> packsForMenu();

private:
    /** Opens the menu asynchronously on the indicator. */
    void showMenu();
    /** The menu returned: closes the arrow and hands on a new choice. */
    void menuClosed (int result, const std::vector<VoicePackInfo>& packs);

    juce::int32 value = 0; ///< the SpeechVoicePack value shown
    bool menuOpen = false;
    bool bracketed = false; ///< draw the text inside square brackets
    juce::Colour textColour{ 0xffffffff };
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoicePackIndicator)
};
