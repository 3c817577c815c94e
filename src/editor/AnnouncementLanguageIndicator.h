#pragma once

#include "editor/HeaderIndicatorHelpers.h"
#include "engine/CueSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

/** The announcement language in the editor's header ("EN", "CN" or "中文"); a click opens a menu of the two languages.
    Holds no processor state: the editor writes the current value on every refresh and receives
    the user's choice through onChoice, which may refuse it (the indicator then keeps showing the
    stored value). Message thread only. */
class AnnouncementLanguageIndicator : public juce::Component
{
public:
    /** Takes clicks on itself but not on children; pointing-hand cursor. */
    AnnouncementLanguageIndicator();
    ~AnnouncementLanguageIndicator() override;

    /** Called with the user's choice when it differs from the value shown. */
    std::function<void (AnnouncementLanguage)> onChoice;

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

    /** The menu for the value shown: item 1 Chinese, item 2 English, both enabled; the one equal
        to the value ticked (none for a value that is neither). */
    static std::vector<IndicatorMenuItem> menuItems (juce::int32 shownValue);

    /** What a menu result asks for: nothing for a dismissed menu (result 0 or less) or for the
        language already shown; English for result 2, Chinese for any other item. */
    static std::optional<AnnouncementLanguage> choiceFor (int result, juce::int32 shownValue);

private:
    /** Opens the menu asynchronously on the indicator. */
    void showMenu();
    /** The menu returned: closes the arrow and hands on a new choice. */
    void menuClosed (int result);

    juce::int32 value = 0; ///< the AnnouncementLanguage value shown
    bool menuOpen = false;
    bool bracketed = false; ///< draw the text inside square brackets
    juce::Colour textColour{ 0xffffffff };
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnnouncementLanguageIndicator)
};
