// The report form's text box: the description stays within what a mail link carries, counted as
// the link counts it (a Chinese character nine, a blank three), whether typed or pasted; and every
// paste, by key or by the menu, reads the clipboard through the platform layer, which checks the
// text (the framework's own paste read past the end of text ending in an unfinished UTF-8
// sequence). The pastes use the test run's X server: that suite runs on the desktop.

#include "ui/FeedbackTextEditor.h"

#include "harness/MessagePump.h"
#include "harness/X11SelectionOwner.h"
#include "support/FeedbackMailLink.h"
#include "support/FeedbackReport.h"

#include <gtest/gtest.h>

namespace
{
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    struct FeedbackBox
    {
        FeedbackTextEditor box;

        FeedbackBox()
        {
            box.setMultiLine (true, true);
            box.setSize (476, 56);
        }

        void type (const juce::String& text)
        {
            for (auto c : text)
                box.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
        }
    };
} // namespace

TEST (FeedbackTextEditor, APasteKeepsWhatFitsInTheMailCountedAsTheLinkCountsIt)
{
    const struct
    {
        const char* name;
        juce::String unit; ///< repeated far past the limit
        int linkLengthOfUnit;
    } cases[] = {
        { "letters", "w", 1 },
        { "blanks", " ", 3 },
        { "Chinese", utf8 ("\xe5\xb0\x8f"), 9 },
        { "emoji", utf8 ("\xf0\x9f\x8e\xb5"), 12 },
        { "mixed", utf8 ("bar 9 \xe5\xb0\x8f\xe8\x8a\x82 "), 1 + 1 + 1 + 3 + 1 + 3 + 9 + 9 + 3 },
    };

    for (const auto& c : cases)
    {
        FeedbackBox box;
        box.box.insertTextAtCaret (juce::String::repeatedString (c.unit, 100000));

        const auto text = box.box.getText();
        EXPECT_LE (feedbackDescriptionLength (text), maximumFeedbackDescriptionLength) << c.name;
        EXPECT_GT (feedbackDescriptionLength (text), maximumFeedbackDescriptionLength - 12) << c.name; // as much as fits
        EXPECT_TRUE (juce::String::repeatedString (c.unit, 100000).startsWith (text)) << c.name;
        EXPECT_EQ (box.box.getMailLength(), feedbackDescriptionLength (text)) << c.name;
    }
}

TEST (FeedbackTextEditor, APastedTextIsCountedWithTheLineEndsTheBoxKeeps)
{
    // 6000 characters in lines of 99 letters: each line end counted as the three characters of
    // "%0A" in the mail, whatever the clipboard's line ends were.
    const struct
    {
        const char* name;
        juce::String lineEnd;
    } cases[] = {
        { "Windows line ends", "\r\n" },
        { "old Mac line ends", "\r" },
        { "Unix line ends", "\n" },
    };

    const auto line = juce::String::repeatedString ("a", 99);
    const auto fits = maximumFeedbackDescriptionLength / (99 + 3); // whole lines

    for (const auto& c : cases)
    {
        FeedbackBox box;
        box.box.insertTextAtCaret (juce::String::repeatedString (line + c.lineEnd, 60));

        const auto text = box.box.getText();
        EXPECT_FALSE (text.containsChar ('\r')) << c.name;
        EXPECT_EQ (box.box.getMailLength(), feedbackDescriptionLength (text)) << c.name;
        EXPECT_TRUE (text.startsWith (juce::String::repeatedString (line + "\n", fits))) << c.name << ": " << text.length() << " characters kept";
        EXPECT_GT (feedbackDescriptionLength (text), maximumFeedbackDescriptionLength - 3) << c.name;
    }
}

TEST (FeedbackTextEditor, TypingStopsAtTheLimitAndAReplacedSelectionFreesItsRoom)
{
    FeedbackBox box;
    box.box.insertTextAtCaret (juce::String::repeatedString ("a", maximumFeedbackDescriptionLength - 2));

    box.type ("bc d"); // b and c fill the room; the blank and the d find none
    EXPECT_EQ (box.box.getText(), juce::String::repeatedString ("a", maximumFeedbackDescriptionLength - 2) + "bc");
    EXPECT_EQ (box.box.getMailLength(), maximumFeedbackDescriptionLength);

    // A Chinese character replacing nine letters fits where it would not have been added.
    box.box.setHighlightedRegion ({ 0, 9 });
    box.box.insertTextAtCaret (utf8 ("\xe5\xb0\x8f"));
    EXPECT_EQ (box.box.getMailLength(), maximumFeedbackDescriptionLength);
    EXPECT_TRUE (box.box.getText().startsWith (utf8 ("\xe5\xb0\x8f")));
}

TEST (FeedbackTextEditorOnDesktop, ThePasteKeysAndTheMenuReadTheClipboardCheckedAsItIs)
{
    // 17 bytes from another program, the last one the start of a sequence that never ends: the
    // framework's paste gave 26 characters, among them memory from beyond the text.
    X11SelectionOwner owner ("CLIPBOARD", "bar nine is late \xf0");
    ASSERT_TRUE (owner.owns());

    const auto expected = juce::String ("bar nine is late ") + juce::String::charToString (0xfffd);

    const struct
    {
        const char* name;
        std::function<void (FeedbackTextEditor&)> paste;
    } ways[] = {
        { "Ctrl+V", [] (FeedbackTextEditor& box) { box.keyPressed (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0)); } },
        { "Shift+Insert", [] (FeedbackTextEditor& box) { box.keyPressed (juce::KeyPress (juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0)); } },
        { "the menu's Paste", [] (FeedbackTextEditor& box) { box.performPopupMenuAction (juce::StandardApplicationCommandIDs::paste); } },
    };

    for (const auto& way : ways)
    {
        FeedbackBox box;
        way.paste (box.box);

        ASSERT_TRUE (MessagePump::runUntil ([&box] { return box.box.getTotalNumChars() > 0; }, 10000)) << way.name;
        ASSERT_TRUE (MessagePump::deliverPosted());
        EXPECT_EQ (box.box.getText(), expected) << way.name;
    }
}
