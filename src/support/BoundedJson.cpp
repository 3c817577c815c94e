#include "support/BoundedJson.h"

#include <limits>
#include <unordered_set>
#include <vector>

namespace
{
    using CharPointer = juce::String::CharPointerType;

    bool isDigit (juce::juce_wchar c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    /** The nesting the parser is in: what kind of container, and whether the next string of an
        object is a key. */
    struct Container
    {
        bool isObject = false;
        bool expectingKey = false;
        int members = 0;
    };

    /** Walks the text the way juce::JSON::parse meets it: strings are skipped (escapes included),
        brackets nest, and every number is read as the parser reads it. The walk never recurses. */
    class Scanner
    {
    public:
        Scanner (const juce::String& textToScan, const BoundedJson::Limits& limitsToUse)
            : text (textToScan.getCharPointer()), limits (limitsToUse)
        {
        }

        juce::Result run()
        {
            while (! text.isEmpty())
            {
                const auto c = *text;

                if (c == '"' || c == '\'')
                {
                    if (auto result = string(); result.failed())
                        return result;
                }
                else if (c == '{' || c == '[')
                {
                    ++text;

                    if ((int) stack.size() >= limits.maximumDepth)
                        return juce::Result::fail ("JSON nested deeper than " + juce::String (limits.maximumDepth) + " levels");

                    stack.push_back ({ c == '{', c == '{', 0 });
                }
                else if (c == '}' || c == ']')
                {
                    ++text;

                    // The parser stops at the first bracket that does not fit, so an unbalanced one
                    // never reaches a deeper level than the count says.
                    if (! stack.empty())
                        stack.pop_back();
                }
                else if (c == ',')
                {
                    ++text;

                    if (! stack.empty() && stack.back().isObject)
                        stack.back().expectingKey = true;
                }
                else if (c == '-')
                {
                    // The parser takes whatever follows the minus (after blanks) as a digit.
                    ++text;
                    text = text.findEndOfWhitespace();

                    if (! isDigit (*text))
                        return juce::Result::fail ("JSON number without digits");
                }
                else if (isDigit (c))
                {
                    if (auto result = number(); result.failed())
                        return result;
                }
                else
                {
                    ++text;
                }
            }

            return juce::Result::ok();
        }

    private:
        juce::Result string()
        {
            const auto quote = text.getAndAdvance();
            const auto isKey = quote == '"' && ! stack.empty() && stack.back().expectingKey;
            const auto start = text;

            while (! text.isEmpty() && *text != quote)
                if (text.getAndAdvance() == '\\' && ! text.isEmpty())
                    ++text;

            const auto end = text;

            if (! text.isEmpty())
                ++text; // the closing quote

            if (! isKey)
                return juce::Result::ok();

            auto& object = stack.back();
            object.expectingKey = false;

            if (++object.members > limits.maximumMembersPerObject)
                return juce::Result::fail ("JSON object with more than " + juce::String (limits.maximumMembersPerObject) + " members");

            // Spelled differently, one name counts twice: that only ever refuses more.
            if (keys.size() <= (size_t) limits.maximumDistinctKeys)
                keys.insert (juce::String (start, end));

            if (keys.size() > (size_t) limits.maximumDistinctKeys)
                return juce::Result::fail ("JSON with more than " + juce::String (limits.maximumDistinctKeys) + " different keys");

            return juce::Result::ok();
        }

        /** The parser reads the digits before any "." or exponent into a 64-bit integer without an
            overflow check, and an exponent into an int. */
        juce::Result number()
        {
            constexpr auto largest = std::numeric_limits<juce::int64>::max();
            juce::int64 value = 0;

            for (; isDigit (*text); ++text)
            {
                const auto digit = (juce::int64) (*text - '0');

                if (value > (largest - digit) / 10)
                    return juce::Result::fail ("JSON number too long for 64 bits");

                value = value * 10 + digit;
            }

            if (*text == '.')
                for (++text; isDigit (*text); ++text)
                {
                }

            if (*text == 'e' || *text == 'E')
            {
                ++text;

                if (*text == '+' || *text == '-')
                    ++text;

                constexpr int largestExponent = 100000;
                int exponent = 0;

                for (; isDigit (*text); ++text)
                {
                    exponent = exponent * 10 + (int) (*text - '0');

                    if (exponent > largestExponent)
                        return juce::Result::fail ("JSON number with an exponent beyond " + juce::String (largestExponent));
                }
            }

            return juce::Result::ok();
        }

        CharPointer text;
        const BoundedJson::Limits& limits;
        std::vector<Container> stack;
        std::unordered_set<juce::String> keys;
    };
} // namespace

namespace BoundedJson
{
    juce::Result check (const juce::String& text, const Limits& limits)
    {
        if (text.getNumBytesAsUTF8() > limits.maximumBytes)
            return juce::Result::fail ("JSON text larger than " + juce::String ((juce::int64) limits.maximumBytes) + " bytes");

        return Scanner (text, limits).run();
    }

    juce::Result parse (const juce::String& text, juce::var& result, const Limits& limits)
    {
        result = juce::var();

        if (auto checked = check (text, limits); checked.failed())
            return checked;

        auto parsed = juce::JSON::parse (text, result);

        if (parsed.failed())
            result = juce::var();

        return parsed;
    }

    juce::Result parse (const void* data, size_t numBytes, juce::var& result, const Limits& limits)
    {
        result = juce::var();

        if (numBytes > limits.maximumBytes || numBytes > (size_t) std::numeric_limits<int>::max())
            return juce::Result::fail ("JSON text larger than " + juce::String ((juce::int64) limits.maximumBytes) + " bytes");

        if (data == nullptr || numBytes == 0)
            return parse (juce::String(), result, limits);

        return parse (juce::String::createStringFromData (data, (int) numBytes), result, limits);
    }
} // namespace BoundedJson
