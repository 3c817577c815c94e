#pragma once

#include <juce_core/juce_core.h>

/** The one way JSON that came from outside (a host's saved state, the release feed, a preferences
    file, a speech pack) is parsed.

    JUCE's parser trusts its input: it recurses once per nesting level, so text nested deeply
    enough overflows the stack of whatever thread parses it; it adds every member of an object with
    a linear search and interns every key name in a sorted pool, so many keys take time growing with
    the square of their count; and it reads integers into 64 bits without an overflow check. The text
    is therefore checked first, in one linear pass, and refused when it is larger, deeper or holds
    more keys than its source ever writes, or holds a number JUCE cannot read. What passes is parsed
    by juce::JSON::parse, so accepted text gives exactly what JUCE gives.

    Pure functions; any thread.
*/
namespace BoundedJson
{
    struct Limits
    {
        size_t maximumBytes = 1024 * 1024;  ///< UTF-8 bytes of the whole text
        int maximumDepth = 64;              ///< arrays and objects inside each other
        int maximumMembersPerObject = 4096; ///< members of one object, repeated keys included
        int maximumDistinctKeys = 4096;     ///< different key names in the whole text
    };

    /** Whether JUCE may parse the text; the failure's message says why (English, for logs). */
    juce::Result check (const juce::String& text, const Limits& limits);

    /** check, then juce::JSON::parse. On failure `result` is a void var. */
    juce::Result parse (const juce::String& text, juce::var& result, const Limits& limits);

    /** The same for raw bytes, read as juce::String::createStringFromData reads them (UTF-8, or
        UTF-16 after a byte-order mark). The byte count is checked before any text is made. */
    juce::Result parse (const void* data, size_t numBytes, juce::var& result, const Limits& limits);
} // namespace BoundedJson
