#pragma once

#include "support/platform/PlatformClipboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The report form's text box. It keeps the description to what a mail link can carry
    (maximumFeedbackDescriptionLength, counted as escaped for the link): typing stops there and a
    paste keeps what fits. Its pastes (the keys and the menu's Paste) read the clipboard through
    the platform layer, which checks the text and does not hold up the message thread; the
    framework's own paste would decode the bytes unchecked. Message thread only.
*/
class FeedbackTextEditor : public juce::TextEditor
{
public:
    FeedbackTextEditor();

    /** How much of the mail link the text takes now. */
    juce::int64 getMailLength() const;

    /** Reads the clipboard and inserts its text at the caret (as much as fits) once it arrives. */
    void pasteFromPlatformClipboard();

    /** Inserts as much of the text as fits in the room the description has left (the selection
        it replaces counts as free). */
    void insertTextAtCaret (const juce::String& text) override;

    bool keyPressed (const juce::KeyPress& key) override;
    void performPopupMenuAction (int menuItemID) override;

private:
    PlatformClipboard::TextReader clipboard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeedbackTextEditor)
};
