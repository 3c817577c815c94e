/*
 * Percent-escapes text for mail links, counts the escaped length without building it, and cuts a
 * feedback report until its mail link fits a length limit. The cutter measures with the count only
 * and escapes the text once, for the link it returns. Both functions walk the UTF-8 bytes, so each
 * byte of a non-ASCII character costs three characters. Each later nextLink call cuts the report
 * once more, so a refused link is never returned twice.
 */
#include "support/FeedbackMailLink.h"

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
        // A kept byte stays one character and any other becomes "%XX": "a b" counts 1 + 3 + 1 = 5.
        return keptAsItIs (c) ? 1 : 3;
    }
} // namespace

juce::String escapeForMailLink (const juce::String& text)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";

    const auto* bytes = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto numBytes = text.getNumBytesAsUTF8();

    // Sized by the same per-byte rule the loop below follows, so the writes stay inside the block.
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
            // High nibble, then low nibble: a space (0x20) becomes "%20".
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
    : linkStart (start), bodyHead (head), reportText (report), note (truncationNote), maximumLength (maximum)
{
    // Measured once, because the cuts change only the report.
    fixedLength = linkStart.length() + escapedMailLinkLength (bodyHead);
}

std::optional<juce::String> FeedbackMailLinkCutter::nextLink()
{
    // After the first call each call must cut first, so the link handed out last time is not built
    // again.
    if (started && ! cutOnce())
        return std::nullopt;

    started = true;

    // At most eight measurements of a report that shrinks by a third each time: linear in its size.
    while (fixedLength + escapedMailLinkLength (reportText) > maximumLength)
        if (! cutOnce())
            return std::nullopt;

    return linkStart + escapeForMailLink (bodyHead + reportText);
}

bool FeedbackMailLinkCutter::cutOnce()
{
    const auto length = reportText.length();

    if (numCuts >= maximumCuts || length <= minimumReportLength)
        return false;

    // Two thirds rounded down, multiplied in 64 bits so large lengths do not overflow int: 900
    // characters keep 600, then the note is added.
    reportText = reportText.substring (0, (int) ((juce::int64) length * 2 / 3)) + note;
    ++numCuts;
    return true;
}
