#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The stored interface-language choice. Values are stored in the preferences file by code. */
enum class UiLanguage : juce::int32
{
    system = 0,  ///< English unless the operating system's display language is Chinese
    chinese = 1,
    english = 2
};

/** "zh", "en", or "system" for anything else. */
juce::String uiLanguageCode (UiLanguage language);

/** The stored choice (loads the preferences on first use). */
UiLanguage getUiLanguage();

/** True when interface texts are to be English. Asked every time a text is built; never cache it.
    Safe on any thread: it only reads the stored choice. */
bool isEnglishUi();

/** The rule behind isEnglishUi: an explicit choice wins; otherwise the display-language tag decides
    (a tag whose first two letters are "zh", in any case, is Chinese; everything else English). */
bool isEnglishFor (UiLanguage stored, const juce::String& displayLanguageTag);

/** Stores and saves a different choice and tells the listener; an equal value does nothing.
    Message thread. */
void setUiLanguage (UiLanguage language);

/** Switches to the other language as an explicit choice (never back to "system"). Message thread. */
void toggleUiLanguage();

/** Replaces the one listener told about a language change (the open editor); pass an empty
    function when the editor goes away. A notice already posted to a listener that has since been
    replaced or removed is dropped, so it never reaches a destroyed editor. */
void setUiLanguageChangedListener (std::function<void()> listener);

/** Tells the listener: at once on the message thread, else through a posted message. */
void notifyUiLanguageChanged();
