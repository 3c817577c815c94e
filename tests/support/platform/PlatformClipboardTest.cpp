// The platform clipboard's text: bytes other programs offer are checked before they become a string
// (they used to be decoded unchecked, and text ending in an unfinished UTF-8 sequence was read on
// into the memory after it), and reading asks the holder from a thread of its own, so a holder in
// this very process (whose message thread is the one waiting) answers too. Clipboard reads use the
// test run's X server: the suite runs on the desktop, one test at a time.

#include "support/platform/PlatformClipboard.h"

#include "harness/MessagePump.h"
#include "harness/X11SelectionOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
    juce::String fromBytes (const std::string& bytes)
    {
        return PlatformClipboard::textFromUtf8 (bytes.data(), bytes.size());
    }

    /** The text as code points, U+FFFD written as "?". */
    std::u32string codePoints (const juce::String& text)
    {
        std::u32string points;

        for (auto c : text)
            points.push_back ((char32_t) c);

        return points;
    }

    /** Reads the clipboard with a reader and waits for its text. */
    std::optional<juce::String> readClipboard()
    {
        PlatformClipboard::TextReader reader;
        std::optional<juce::String> text;
        reader.read ([&text] (const juce::String& t) { text = t; });
        MessagePump::runUntil ([&text] { return text.has_value(); }, 10000);
        return text;
    }
} // namespace

TEST (PlatformClipboardText, IllFormedUtf8BecomesReplacementCharactersAndNothingIsReadBeyond)
{
    const struct
    {
        const char* name;
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        { "an unfinished four-byte sequence at the end", "bar nine is late \xf0", U"bar nine is late \ufffd" },
        { "an unfinished three-byte sequence at the end", "late \xe5\xb0", U"late \ufffd" },
        { "a lead byte followed by a letter", "a\xc3" "b", U"a\ufffdb" },
        { "a stray continuation byte", "a\x80" "b", U"a\ufffdb" },
        { "an overlong slash", "\xc0\xaf", U"\ufffd\ufffd" },
        { "an overlong three-byte form", "\xe0\x80\xaf", U"\ufffd\ufffd\ufffd" },
        { "a surrogate", "\xed\xa0\x80", U"\ufffd\ufffd\ufffd" },
        { "past U+10FFFF", "\xf4\x90\x80\x80", U"\ufffd\ufffd\ufffd\ufffd" },
        { "bytes never used", "\xfe\xff", U"\ufffd\ufffd" },
        { "well-formed text of every length", "a\xc3\xa9\xe5\xb0\x8f\xf0\x9f\x8e\xb5", U"a\u00e9\u5c0f\U0001f3b5" },
        { "NUL bytes", std::string ("a\0b\0", 4), U"ab" },
        { "nothing", "", U"" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (codePoints (fromBytes (c.bytes)), c.expected) << c.name;

    // The bytes are read from a buffer of exactly their size: past its end there is nothing.
    const std::string exact ("bar nine is late \xf0");
    std::vector<char> heap (exact.begin(), exact.end());
    EXPECT_EQ (PlatformClipboard::textFromUtf8 (heap.data(), heap.size()).length(), 18);

    const std::string latin1 ("caf\xe9\xff");
    EXPECT_EQ (codePoints (PlatformClipboard::textFromLatin1 (latin1.data(), latin1.size())), U"caf\u00e9\u00ff");
}

TEST (PlatformClipboardOnDesktop, TextEndingInAnUnfinishedSequenceIsReadAsWhatItSays)
{
    // 17 bytes: the framework read 26 characters from them ("bar nine is late  is late ").
    X11SelectionOwner owner ("CLIPBOARD", "bar nine is late \xf0");
    ASSERT_TRUE (owner.owns());

    const auto text = readClipboard();
    ASSERT_TRUE (text.has_value());
    EXPECT_EQ (codePoints (*text), U"bar nine is late \ufffd");
    EXPECT_GE (owner.answered(), 1);
}

TEST (PlatformClipboardOnDesktop, LargeTextSentInPiecesAndLatin1TextAreRead)
{
    std::string large;

    for (int line = 0; large.size() < 300000; ++line)
        large += "[12:00:00] line " + std::to_string (line) + " \xe5\xb0\x8f\xe8\x8a\x82\n";

    {
        X11SelectionOwner owner ("CLIPBOARD", large, "UTF8_STRING", 65536);
        ASSERT_TRUE (owner.owns());
        const auto text = readClipboard();
        ASSERT_TRUE (text.has_value());
        EXPECT_EQ (*text, juce::String::fromUTF8 (large.data(), (int) large.size()));
    }

    {
        X11SelectionOwner owner ("CLIPBOARD", "caf\xe9", "STRING");
        ASSERT_TRUE (owner.owns());
        const auto text = readClipboard();
        ASSERT_TRUE (text.has_value());
        EXPECT_EQ (codePoints (*text), U"caf\u00e9");
    }
}

TEST (PlatformClipboardOnDesktop, TextThisProcessCopiedIsReadWhileTheMessageThreadIsFree)
{
    // The holder answers from this process's message thread, which a read that waited there
    // would hold up until it gave up.
    const auto copied = juce::String::fromUTF8 ("Bar 12 \xe5\xb0\x8f\xe8\x8a\x82 drifts");
    ASSERT_TRUE (PlatformClipboard::copyText (copied));

    const auto text = readClipboard();
    ASSERT_TRUE (text.has_value());
    EXPECT_EQ (*text, copied);
}

TEST (PlatformClipboardOnDesktop, AReaderDestroyedBeforeTheAnswerDeliversNothing)
{
    X11SelectionOwner owner ("CLIPBOARD", "late");
    auto delivered = std::make_shared<bool> (false);

    {
        PlatformClipboard::TextReader reader;
        reader.read ([delivered] (const juce::String&) { *delivered = true; });
    }

    ASSERT_TRUE (MessagePump::deliverPosted()); // the reader joined its thread: its answer, if any, is posted
    EXPECT_FALSE (*delivered);
}

TEST (PlatformClipboardOnDesktop, ReadsAskedWhileOneWaitsForASilentHolderAskItOneAtATime)
{
    // Ctrl+V held while the program holding the clipboard hangs: every key repeat started a read
    // on a thread of its own, each asking the holder and waiting out its time (46 of them).
    X11SelectionOwner owner ("CLIPBOARD", "never sent");
    ASSERT_TRUE (owner.owns());
    owner.stopAnswering();

    PlatformClipboard::TextReader reader;
    int answers = 0;
    juce::String lastAnswer = "none";

    for (int press = 0; press < 46; ++press)
        reader.read ([&answers, &lastAnswer, press] (const juce::String& text)
        {
            ++answers;
            lastAnswer = juce::String (press) + ": " + text;
        });

    // The first read gives up on its first request and asks again for another type: by then every
    // read that ran beside it would have asked as well.
    ASSERT_TRUE (MessagePump::runUntil ([&owner] { return owner.requests() >= 2; }, 20000)) << owner.requests();
    EXPECT_EQ (owner.requests(), 2) << "requests the silent holder received";
    EXPECT_EQ (answers, 0);

    // Once the running read has given up on the holder, it answers the latest press alone.
    ASSERT_TRUE (MessagePump::runUntil ([&answers] { return answers > 0; }, 30000));
    ASSERT_TRUE (MessagePump::deliverPosted());
    EXPECT_EQ (answers, 1);
    EXPECT_TRUE (lastAnswer.startsWith ("45: ")) << lastAnswer;
}
