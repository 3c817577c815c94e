#include "support/FeedbackMailLink.h"

#include <utility>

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

juce::String longestStartThatEscapesWithin (const juce::String& text, juce::int64 maximumLength)
{
    juce::int64 length = 0;
    int characters = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++characters)
    {
        auto next = p;
        ++next;

        for (auto byte = reinterpret_cast<const unsigned char*> (p.getAddress()); byte < reinterpret_cast<const unsigned char*> (next.getAddress()); ++byte)
            length += escapedBytes (*byte);

        if (length > maximumLength)
            return text.substring (0, characters);

        p = next;
    }

    return text;
}

//==============================================================================
FeedbackMailLinkCutter::FeedbackMailLinkCutter (const juce::String& start,
                                                const juce::String& head,
                                                const juce::String& report,
                                                const juce::String& note,
                                                int maximum)
    : linkStart (start), bodyHead (head), reportText (report), truncationNote (note), body (report), maximumLength (maximum)
{
}

bool FeedbackMailLinkCutter::cutOnce()
{
    if (body.length() <= minimumReportLength || cuts >= maximumCuts)
        return false;

    body = body.substring (0, (int) ((juce::int64) body.length() * 2 / 3)) + truncationNote;
    ++cuts;
    return true;
}

std::optional<juce::String> FeedbackMailLinkCutter::nextLink()
{
    if (cutToWhatFits)
        return std::nullopt;

    if (std::exchange (started, true) && ! cutOnce())
        return std::nullopt;

    const auto fixedLength = (juce::int64) linkStart.length() + bodyHead.length();

    for (;;)
    {
        // Escaping never shortens a text: a body longer than the room is cut without escaping it.
        if (fixedLength + body.length() <= maximumLength)
        {
            auto link = linkStart + escapeForMailLink (bodyHead + body);

            if (link.length() <= maximumLength)
            {
                anyFitted = true;
                return link;
            }
        }

        if (! cutOnce())
            break;
    }

    if (anyFitted)
        return std::nullopt;

    // No cut fits: the mail carries the start of its body that fits beside the note.
    cutToWhatFits = true;
    const auto room = (juce::int64) maximumLength - linkStart.length() - escapedMailLinkLength (truncationNote);

    if (room < 0)
        return std::nullopt;

    return linkStart + escapeForMailLink (longestStartThatEscapesWithin (bodyHead + reportText, room) + truncationNote);
}
