#include "support/FeedbackMailLink.h"

#include <algorithm>

namespace
{
    /** The bytes a mail link carries as they are (the framework's set for the part of an address
        that is not a parameter, round brackets included). */
    bool keptAsItIs (unsigned char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == ',' || c == '$' || c == '_' || c == '-' || c == '.' || c == '*' || c == '!'
            || c == '\'' || c == '(' || c == ')';
    }

    int escapedBytes (unsigned char c) noexcept
    {
        return keptAsItIs (c) ? 1 : 3;
    }

    bool startsCharacter (unsigned char c) noexcept
    {
        return (c & 0xc0) != 0x80;
    }
} // namespace

juce::String escapeForMailLink (const juce::String& text)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";

    const auto* bytes = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto numBytes = text.getNumBytesAsUTF8();

    juce::HeapBlock<char> escaped ((size_t) escapedMailLinkLength (text) + 1);
    size_t out = 0;

    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto c = bytes[i];

        if (keptAsItIs (c))
        {
            escaped[out++] = (char) c;
        }
        else
        {
            escaped[out++] = '%';
            escaped[out++] = hexDigits[c >> 4];
            escaped[out++] = hexDigits[c & 15];
        }
    }

    return juce::String::fromUTF8 (escaped.get(), (int) out);
}

juce::int64 escapedMailLinkLength (const juce::String& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto numBytes = text.getNumBytesAsUTF8();
    juce::int64 length = 0;

    for (size_t i = 0; i < numBytes; ++i)
        length += escapedBytes (bytes[i]);

    return length;
}

//==============================================================================
FeedbackMailLinkCutter::FeedbackMailLinkCutter (const juce::String& start,
                                                const juce::String& head,
                                                const juce::String& report,
                                                const juce::String& truncationNote,
                                                int maximum)
    : linkStart (start), bodyHead (head), reportText (report), maximumLength (maximum)
{
    fixedLength = linkStart.length() + escapedMailLinkLength (bodyHead);

    // The cuts on character counts alone; a cut that reaches past the report's own characters
    // keeps part of the notes the earlier cuts appended.
    cuts.push_back ({ reportText.length(), {}, 0 });

    while ((int) cuts.size() <= maximumCuts)
    {
        const auto& last = cuts.back();
        const auto length = last.reportChars + last.tail.length();

        if (length <= minimumReportLength)
            break;

        const auto kept = length * 2 / 3;
        Cut next;

        if (kept <= last.reportChars)
        {
            next.reportChars = kept;
            next.tail = truncationNote;
        }
        else
        {
            next.reportChars = last.reportChars;
            next.tail = last.tail.substring (0, (int) (kept - last.reportChars)) + truncationNote;
        }

        cuts.push_back (std::move (next));
    }

    // One pass over the report gives the escaped length of each cut's share of it.
    std::vector<juce::int64> wanted;

    for (const auto& cut : cuts)
        wanted.push_back (cut.reportChars);

    std::sort (wanted.begin(), wanted.end());
    wanted.erase (std::unique (wanted.begin(), wanted.end()), wanted.end());

    std::vector<juce::int64> escapedPrefix (wanted.size(), 0);
    const auto* bytes = reinterpret_cast<const unsigned char*> (reportText.toRawUTF8());
    const auto numBytes = reportText.getNumBytesAsUTF8();
    juce::int64 characters = 0, escaped = 0;
    size_t next = 0;

    for (size_t i = 0; i < numBytes && next < wanted.size(); ++i)
    {
        if (startsCharacter (bytes[i]))
        {
            // The first `characters` characters are all counted: record them for a cut that keeps
            // exactly that many.
            while (next < wanted.size() && wanted[next] == characters)
                escapedPrefix[next++] = escaped;

            ++characters;
        }

        escaped += escapedBytes (bytes[i]);
    }

    while (next < wanted.size())
        escapedPrefix[next++] = escaped;

    for (auto& cut : cuts)
    {
        const auto index = (size_t) (std::lower_bound (wanted.begin(), wanted.end(), cut.reportChars) - wanted.begin());
        cut.escapedLength = escapedPrefix[index] + escapedMailLinkLength (cut.tail);
    }
}

std::optional<juce::String> FeedbackMailLinkCutter::nextLink()
{
    if (started)
        ++current;

    started = true;

    for (; current < cuts.size(); ++current)
        if (fixedLength + cuts[current].escapedLength <= maximumLength)
            return linkFor (cuts[current]);

    current = cuts.size() - 1;
    return std::nullopt;
}

juce::String FeedbackMailLinkCutter::linkFor (const Cut& cut) const
{
    const auto report = cut.reportChars >= reportText.length() ? reportText
                                                                : reportText.substring (0, (int) cut.reportChars);
    return linkStart + escapeForMailLink (bodyHead + report + cut.tail);
}
