// The feedback mail link: the escaping against the framework's, and the cutting against the plain
// rule (cut the text, escape the whole link, measure, repeat) on reports of every size around the
// limit, in ASCII, Chinese and characters of two and four UTF-8 bytes.

#include "support/FeedbackMailLink.h"
#include "support/FeedbackReport.h"

#include <gtest/gtest.h>

namespace
{
    const juce::String linkStart ("mailto:support@example.com?subject=Cuewright%20Feedback&body=");
    constexpr int limit = 12000;

    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    /** `length` characters cycling through `alphabet`. */
    juce::String textOfLength (const juce::String& alphabet, int length)
    {
        return juce::String::repeatedString (alphabet, length / alphabet.length() + 1).substring (0, length);
    }

    /** The links the plain rule tries one after another when each is refused: the report cut to
        two thirds (never at 400 characters or fewer, at most seven cuts), the whole link escaped
        and measured every time. */
    juce::StringArray linksByThePlainRule (const juce::String& description, const juce::String& report, const juce::String& note)
    {
        juce::StringArray links;
        auto body = report;

        for (int cuts = 0;;)
        {
            const auto link = linkStart + escapeForMailLink (buildFeedbackMailBody (description, body));

            if (link.length() <= limit)
                links.add (link);

            if (body.length() <= 400)
                break;

            body = body.substring (0, (int) ((juce::int64) body.length() * 2 / 3)) + note;

            if (++cuts > 7)
                break;
        }

        return links;
    }

    juce::StringArray linksByTheCutter (const juce::String& description, const juce::String& report, const juce::String& note)
    {
        FeedbackMailLinkCutter cutter (linkStart, buildFeedbackMailBody (description, {}), report, note, limit);
        juce::StringArray links;

        while (const auto link = cutter.nextLink())
            links.add (*link);

        return links;
    }
} // namespace

TEST (FeedbackMailLink, EscapingGivesWhatTheFrameworkGives)
{
    juce::String everyCharacterClass;

    for (juce::juce_wchar c = 1; c < 0x800; ++c)
        everyCharacterClass << juce::String::charToString (c);

    const juce::String samples[] = {
        {},
        "Cuewright Feedback",
        "a-z A-Z 0-9 ,$_-.*!'() ~;/?:@&=+#%\"<>[]{}|\\^`\n\r\t",
        utf8 ("\xe6\xb3\xa2\xe5\xbd\xa2\xe5\x8a\xa0\xe8\xbd\xbd\xe4\xb8\xad\xe2\x80\xa6 \xc3\xa9 \xf0\x9f\x8e\xb5"),
        everyCharacterClass,
    };

    for (const auto& text : samples)
    {
        EXPECT_EQ (escapeForMailLink (text), juce::URL::addEscapeChars (text, false)) << text;
        EXPECT_EQ (escapedMailLinkLength (text), juce::URL::addEscapeChars (text, false).length()) << text;
    }
}

TEST (FeedbackMailLink, CuttingOnLengthsGivesTheLinksOfThePlainRule)
{
    const juce::String alphabets[] = {
        "abcdefghij0123456789",                                                        // kept as they are
        "[12:00:00] line: Ready & waiting?\n",                                         // a log, some escaped
        utf8 ("\xe6\xb3\xa2\xe5\xbd\xa2\xe5\x8a\xa0\xe8\xbd\xbd\xe4\xb8\xad\xef\xbc\x8c"), // Chinese: 9 a character
        utf8 ("a\xc3\xa9 \xf0\x9f\x8e\xb5\xe5\xb0\x8f"),                               // 1, 6, 3, 12 and 9
    };

    const juce::String descriptions[] = {
        {},
        "It drifts after bar 12",
        utf8 ("\xe7\xac\xac 12 \xe5\xb0\x8f\xe8\x8a\x82\xe5\x90\x8e\xe6\xbc\x82\xe7\xa7\xbb"),
        textOfLength ("long description ", 3000),
        textOfLength ("too long ", 4100), // nothing fits beside it
    };

    const juce::String notes[] = {
        utf8 ("\n...(log truncated in mail \xe2\x80\x94 full copy at ~/.config/Cuewright/feedback/cuewright-feedback-20240101-120000.txt)\n"),
        // A note as long as the shortest report that may still be cut: later cuts keep parts of it.
        utf8 ("\n...(log truncated in mail \xe2\x80\x94 full copy at ") + textOfLength (utf8 ("\xe6\x96\x87/"), 380) + ")\n",
    };

    const int sizes[] = { 0, 1, 399, 400, 401, 600, 1300, 3900, 4000, 4100, 11800, 11900, 11950, 12000, 12100,
                          13500, 18000, 27000, 40000, 61000, 100000, 250000 };

    for (const auto& alphabet : alphabets)
        for (const auto& description : descriptions)
            for (const auto& note : notes)
                for (const auto size : sizes)
                {
                    const auto report = textOfLength (alphabet, size);
                    const auto expected = linksByThePlainRule (description, report, note);

                    EXPECT_EQ (linksByTheCutter (description, report, note), expected)
                        << "alphabet " << alphabet << ", description of " << description.length()
                        << ", note of " << note.length() << ", report of " << size;
                }
}

TEST (FeedbackMailLink, TheFirstLinkIsTheLongestThatFitsAndTheCutsAreCounted)
{
    const auto note = juce::String ("\n...(cut)\n");
    const auto report = textOfLength ("abcdefghij", 30000);
    FeedbackMailLinkCutter cutter (linkStart, buildFeedbackMailBody ("d", {}), report, note, limit);

    // 30000 -> 20010 -> 13350 -> 8910 characters: the third cut is the first that fits.
    const auto first = cutter.nextLink();
    ASSERT_TRUE (first.has_value());
    EXPECT_EQ (cutter.getNumCuts(), 3);
    EXPECT_LE (first->length(), limit);

    const auto second = cutter.nextLink();
    ASSERT_TRUE (second.has_value());
    EXPECT_EQ (cutter.getNumCuts(), 4);
    EXPECT_LT (second->length(), first->length());

    int more = 0;

    while (cutter.nextLink().has_value())
        ++more;

    EXPECT_EQ (more, 3) << "seven cuts at most";
    EXPECT_FALSE (cutter.nextLink().has_value());
}
