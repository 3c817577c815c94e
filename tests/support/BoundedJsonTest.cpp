/*
 * Checks BoundedJson::parse against juce::JSON::parse. Text inside the limits must give the same
 * tree as juce gives. Text beyond the byte, depth, member or distinct-key limits, or with numbers
 * too long for 64 bits, must fail with a message naming the reason and leave the result void.
 * Every test starts from the same tight limits, so a case crosses one with a few characters.
 */
#include "support/BoundedJson.h"

#include <gtest/gtest.h>

namespace
{
    // At most 4 levels, 3 members in any one object, 5 different keys over the whole text, and
    // 4096 bytes.
    BoundedJson::Limits smallLimits()
    {
        BoundedJson::Limits limits;
        limits.maximumBytes = 4096;
        limits.maximumDepth = 4;
        limits.maximumMembersPerObject = 3;
        limits.maximumDistinctKeys = 5;
        return limits;
    }

    // members (3, "k") gives {"k0": 0, "k1": 1, "k2": 2}, with each value equal to its index.
    juce::String members (int count, const juce::String& prefix)
    {
        juce::StringArray list;

        for (int i = 0; i < count; ++i)
            list.add ("\"" + prefix + juce::String (i) + "\": " + juce::String (i));

        return "{" + list.joinIntoString (", ") + "}";
    }
} // namespace

TEST (BoundedJson, TextWithinTheLimitsParsesAsJuceParsesIt)
{
    // Each text sits at or just under a limit. The brackets inside the first string are text.
    // There are exactly four levels and three members. The repeated "a" is three members but only
    // one distinct key. The numbers sit at the int64 edge. "[- 5]" and the empty text are in the
    // list because juce accepts them too.
    const juce::String texts[] = {
        R"({"a": [1, -2, 3.5e2, "]]]}}}[[[{{{", {"b": null}], "c": true})",
        R"([[[["four levels"]]]])",
        R"({"k0": 1, "k1": 2, "k2": 3})",
        R"([9223372036854775807, -9223372036854775807, 0.12345678901234567890123, 1e-300, 1.5E+308])",
        R"({"escaped \"}\" key": "a \\\" quote and \u005B"})",
        R"({"a": 1, "a": 2, "a": 3})",
        "[- 5]",
        "",
    };

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        juce::var bounded, plain;
        const auto result = BoundedJson::parse (text, bounded, smallLimits());
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        ASSERT_TRUE (juce::JSON::parse (text, plain).wasOk());
        // Comparing the text juce writes for each result checks the whole tree at once, order
        // included.
        EXPECT_EQ (juce::JSON::toString (bounded), juce::JSON::toString (plain));
    }
}

TEST (BoundedJson, TextBeyondTheLimitsOrWithNumbersJuceMisreadsIsRefusedBeforeParsing)
{
    struct Case
    {
        const char* name;
        juce::String text;
        const char* reason;
    };

    // "levels that close and open" reaches depth 5 only in its second half, at [[{"a": [, so depth
    // is the current nesting and not the number of brackets opened. "six keys" has three members
    // per object, within limits, but six different keys.
    const Case cases[] = {
        { "five levels",                  "[[[[[1]]]]]",                                      "nested deeper than 4" },
        { "a megabyte of brackets",       juce::String::repeatedString ("[", 1024 * 1024),    "larger than 4096 bytes" },
        { "levels that close and open",   "[[[[]]], [[{\"a\": [1]}]]]",                       "nested deeper than 4" },
        { "four members",                 members (4, "k"),                                   "more than 3 members" },
        { "a repeated key counts too",    R"({"a": 1, "a": 2, "a": 3, "a": 4})",              "more than 3 members" },
        { "six keys over two objects",    "[" + members (3, "a") + ", " + members (3, "b") + "]", "more than 5 different keys" },
        { "one past int64",               "[9223372036854775808]",                            "too long for 64 bits" },
        { "a long integer part",          "[-123456789012345678901.5]",                       "too long for 64 bits" },
        { "a long integer as a key's value", R"({"version": 99999999999999999999})",          "too long for 64 bits" },
        { "an exponent beyond an int",    "[1e99999999999]",                                  "exponent beyond" },
        { "a minus without digits",       "[-x]",                                             "number without digits" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The result starts out as a string, so isVoid below shows that a refused parse cleared
        // it.
        juce::var result ("untouched");
        const auto parsed = BoundedJson::parse (c.text, result, smallLimits());

        EXPECT_TRUE (parsed.failed());
        EXPECT_TRUE (parsed.getErrorMessage().contains (c.reason)) << parsed.getErrorMessage();
        EXPECT_TRUE (result.isVoid());
    }
}

TEST (BoundedJson, BracketsAndQuotesInsideStringsAreText)
{
    // Single-quoted strings and escaped quotes are skipped as text too; if their brackets were
    // counted, any of these strings would pass depth 4.
    const auto text = R"({"a": "[[[[[[[[", "b": '{{{{{{{\'', "c": "\"[[[[[[\\"})";
    juce::var result;
    EXPECT_TRUE (BoundedJson::parse (text, result, smallLimits()).wasOk());
    EXPECT_EQ (result["a"].toString(), "[[[[[[[[");
}

TEST (BoundedJson, RawBytesAreCountedBeforeAnyTextIsMade)
{
    auto limits = smallLimits();
    // With a limit of 18, {"a": [1, 2]} has 13 bytes and fits, while {"a": [1, 2, 3, 4]} has 19
    // bytes and fails.
    limits.maximumBytes = 18;
    juce::var result;

    const char fits[] = R"({"a": [1, 2]})";
    // sizeof counts the terminating zero, so 1 is taken off.
    EXPECT_TRUE (BoundedJson::parse (fits, sizeof (fits) - 1, result, limits).wasOk());
    EXPECT_EQ (result["a"].size(), 2);

    const char tooLong[] = R"({"a": [1, 2, 3, 4]})";
    EXPECT_TRUE (BoundedJson::parse (tooLong, sizeof (tooLong) - 1, result, limits).failed());
    EXPECT_TRUE (result.isVoid());

    // UTF-16 with a byte-order mark reads as juce::String::createStringFromData reads it.
    const auto text = juce::String (R"({"b": 1})");
    juce::MemoryBlock utf16;
    utf16.append ("\xff\xfe", 2);
    utf16.append (text.toUTF16().getAddress(), (size_t) text.length() * 2);
    // The mark plus 8 characters at 2 bytes each make exactly 18 bytes, so this fits only because
    // the limit counts raw bytes at their UTF-16 size.
    EXPECT_TRUE (BoundedJson::parse (utf16.getData(), utf16.getSize(), result, limits).wasOk());
    EXPECT_EQ ((int) result["b"], 1);
}
