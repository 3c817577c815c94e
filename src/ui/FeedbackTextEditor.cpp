#include "ui/FeedbackTextEditor.h"

#include "support/FeedbackMailLink.h"
#include "support/FeedbackReport.h"

namespace
{
    /** The keys the framework's text box pastes on (its key mapper's). */
    bool isPasteKey (const juce::KeyPress& key)
    {
        return key == juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0)
            || key == juce::KeyPress (juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0);
    }
} // namespace

FeedbackTextEditor::FeedbackTextEditor() = default;

juce::int64 FeedbackTextEditor::getMailLength() const
{
    return feedbackDescriptionLength (getText());
}

void FeedbackTextEditor::pasteFromPlatformClipboard()
{
    if (isReadOnly())
        return;

    clipboard.read ([safeThis = juce::Component::SafePointer<FeedbackTextEditor> (this)] (const juce::String& text)
    {
        if (safeThis == nullptr || safeThis->isReadOnly() || text.isEmpty())
            return;

        safeThis->newTransaction();
        safeThis->insertTextAtCaret (text);
    });
}

void FeedbackTextEditor::insertTextAtCaret (const juce::String& text)
{
    // Measured with the line ends the box keeps: text from Windows programs ends its lines with
    // "\r\n", and each "\r" counted took the room of three characters in the mail and was then
    // dropped (a pasted text was cut at 4365 of 6000 characters). A lone "\r" is a line end too.
    const auto lines = isMultiLine() ? text.replace ("\r\n", "\n").replaceCharacter ('\r', '\n')
                                     : text.replaceCharacters ("\r\n", "  ");

    const auto highlighted = getHighlightedRegion();
    const auto current = getText();
    const auto kept = feedbackDescriptionLength (current.substring (0, highlighted.getStart()) + current.substring (highlighted.getEnd()));
    const auto room = juce::jmax ((juce::int64) 0, (juce::int64) maximumFeedbackDescriptionLength - kept);

    juce::TextEditor::insertTextAtCaret (longestStartThatEscapesWithin (lines, room));
}

bool FeedbackTextEditor::keyPressed (const juce::KeyPress& key)
{
    if (isPasteKey (key) && ! isReadOnly())
    {
        pasteFromPlatformClipboard();
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}

void FeedbackTextEditor::performPopupMenuAction (int menuItemID)
{
    if (menuItemID == juce::StandardApplicationCommandIDs::paste)
        pasteFromPlatformClipboard();
    else
        juce::TextEditor::performPopupMenuAction (menuItemID);
}
