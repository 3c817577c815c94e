/*
 * Turns bar numbers, time signatures and tempo changes into spoken text, and into the speech atom
 * keys that select prerecorded clips, in English or Chinese with standard or tactical digit
 * reading. The word functions and the key functions mirror each other. Both read a number's
 * decimal digits from left to right. Both order a time signature's parts by language: numerator
 * first in English, denominator first in Chinese. Both call tempoDirection, so a tempo word and
 * its clip are chosen by the same threshold. Everything here is a free function of its arguments
 * and reads only the constant tables below.
 */
#include "cues/CueWords.h"

// The Chinese words are UTF-8 literals.

namespace
{
    // The Chinese literals are raw UTF-8 bytes, so they go through fromUTF8 rather than the const
    // char* constructor, which expects plain ASCII.
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    bool isEnglish (AnnouncementLanguage language) noexcept
    {
        return language == AnnouncementLanguage::english;
    }

    bool isStandard (BarReadingMode mode) noexcept
    {
        return mode == BarReadingMode::standard;
    }

    // A tempo step counts only when it exceeds this (quarter notes per minute).
    constexpr double tempoStepTolerance = 0.01;

    /** +1 for a speed-up, -1 for a slow-down, 0 for no change worth a word. */
    int tempoDirection (double oldBpm, double newBpm) noexcept
    {
        // The comparison is strict in both directions: from 120, a new tempo of 120.005 gives 0,
        // and 120.02 gives +1.
        if (newBpm > oldBpm + tempoStepTolerance)
            return 1;

        if (newBpm < oldBpm - tempoStepTolerance)
            return -1;

        return 0;
    }

    // The word in the atom key is English in both languages.
    const char* tempoKeyWord (int direction) noexcept
    {
        // Callers return early on direction 0, so every value that is not positive maps to "slow".
        return direction > 0 ? "fast" : "slow";
    }

    // Each digit table is indexed by the digit value 0 to 9; the range check in digitWord keeps
    // the index inside the table.
    const char* const englishStandardDigits[] = { "o", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine" };
    const char* const englishTacticalDigits[] = { "o", "one", "two", "tree", "four", "fife", "six", "seven", "eight", "niner" };
    const char* const chineseStandardDigits[] = { "零", "一", "二", "三", "四", "五", "六", "七", "八", "九" };
    const char* const chineseTacticalDigits[] = { "洞", "庫", "两", "三", "四", "五", "六", "拐", "八", "勾" };

    // Each number table is indexed by n - 1 for n from 1 to 16, so its length must stay equal to
    // largestNumberWithWord.
    const char* const englishNumbers[] = { "one", "two", "three", "four", "five", "six", "seven", "eight",
                                           "nine", "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen" };
    const char* const chineseNumbers[] = { "一", "二", "三", "四", "五", "六", "七", "八",
                                           "九", "十", "十一", "十二", "十三", "十四", "十五", "十六" };

    constexpr juce::int32 largestNumberWithWord = 16;
} // namespace

//==============================================================================
juce::String digitWord (int digit, BarReadingMode mode, AnnouncementLanguage language)
{
    // Callers in this file pass only c - '0' for a checked digit, so this empty result only
    // reaches outside callers.
    if (digit < 0 || digit > 9)
        return {};

    // The English tables hold ASCII literals, so the implicit String conversion is enough here.
    if (isEnglish (language))
        return isStandard (mode) ? englishStandardDigits[digit] : englishTacticalDigits[digit];

    return utf8 (isStandard (mode) ? chineseStandardDigits[digit] : chineseTacticalDigits[digit]);
}

juce::String numberToDigitWords (juce::int64 n, BarReadingMode mode, AnnouncementLanguage language)
{
    const auto decimal = juce::String (n);
    juce::String words;

    // Worked example: -12 in English Standard yields "-", then "one", then "two", which gives
    // "-onetwo"; the minus sign is kept as text.
    for (auto p = decimal.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c >= '0' && c <= '9')
            words << digitWord (static_cast<int> (c - '0'), mode, language);
        else
            words << juce::String::charToString (c);
    }

    return words;
}

juce::String englishNumberWord (juce::int32 n)
{
    // Outside 1 to 16 the number falls back to digits: 0 gives "0" and 17 gives "17".
    if (n >= 1 && n <= largestNumberWithWord)
        return englishNumbers[n - 1];

    return juce::String (n);
}

juce::String chineseNumberWord (juce::int32 n)
{
    if (n >= 1 && n <= largestNumberWithWord)
        return utf8 (chineseNumbers[n - 1]);

    return juce::String (n);
}

juce::String timeSignatureNumberWord (juce::int32 n, AnnouncementLanguage language)
{
    return isEnglish (language) ? englishNumberWord (n) : chineseNumberWord (n);
}

juce::String timeSignatureBeatWord (AnnouncementLanguage language)
{
    return isEnglish (language) ? juce::String ("time") : utf8 ("拍");
}

// For 6/8, English gives "six eight time" and Chinese gives 八 then 六 then 拍, with no blanks
// between them.
juce::String timeSignatureWords (juce::int32 num, juce::int32 den, AnnouncementLanguage language)
{
    if (isEnglish (language))
        return timeSignatureNumberWord (num, language) + " " + timeSignatureNumberWord (den, language)
             + " " + timeSignatureBeatWord (language);

    return timeSignatureNumberWord (den, language) + timeSignatureNumberWord (num, language)
         + timeSignatureBeatWord (language);
}

juce::String tempoChangeWord (double oldBpm, double newBpm, AnnouncementLanguage language)
{
    const auto direction = tempoDirection (oldBpm, newBpm);

    if (direction == 0)
        return {};

    // The English word doubles as the word in the atom key, so the same function serves both.
    if (isEnglish (language))
        return tempoKeyWord (direction);

    return utf8 (direction > 0 ? "快" : "慢");
}

//==============================================================================
juce::String digitAtomPrefix (BarReadingMode mode, AnnouncementLanguage language)
{
    // For example, English with Tactical reading gives "atom/en/military/", and Chinese with
    // Standard reading gives "atom/concise/".
    const juce::String base (isEnglish (language) ? "atom/en/" : "atom/");
    return base + (isStandard (mode) ? "concise/" : "military/");
}

juce::String digitAtomKey (juce::juce_wchar character, const juce::String& prefix)
{
    // The empty key for any character that is not a digit is what lets barNumberAtomKeys drop a
    // minus sign.
    if (character < '0' || character > '9')
        return {};

    return prefix + juce::String::charToString (character);
}

// Unlike numberToDigitWords, a minus sign gives nothing here: -7 in Chinese Standard yields only
// "atom/concise/7".
juce::StringArray barNumberAtomKeys (juce::int64 n, BarReadingMode mode, AnnouncementLanguage language)
{
    const auto prefix = digitAtomPrefix (mode, language);
    const auto decimal = juce::String (n);
    juce::StringArray keys;

    for (auto p = decimal.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto key = digitAtomKey (*p, prefix);

        if (key.isNotEmpty())
            keys.add (key);
    }

    return keys;
}

juce::String timeSignatureNumberAtomKey (juce::int32 n, AnnouncementLanguage language)
{
    // There is no 1 to 16 limit here, unlike the number words: 17 yields "atom/timesig/17".
    return juce::String (isEnglish (language) ? "atom/en/timesig/" : "atom/timesig/") + juce::String (n);
}

juce::String timeSignatureBeatAtomKey (AnnouncementLanguage language)
{
    return isEnglish (language) ? "atom/en/timesig/beat" : "atom/timesig/beat";
}

juce::StringArray timeSignatureAtomKeys (juce::int32 num, juce::int32 den, AnnouncementLanguage language)
{
    // The order matches timeSignatureWords, so the clips play in the same order as the spoken
    // text.
    if (isEnglish (language))
        return { timeSignatureNumberAtomKey (num, language),
                 timeSignatureNumberAtomKey (den, language),
                 timeSignatureBeatAtomKey (language) };

    return { timeSignatureNumberAtomKey (den, language),
             timeSignatureNumberAtomKey (num, language),
             timeSignatureBeatAtomKey (language) };
}

juce::String tempoWordAtomKey (const juce::String& word, AnnouncementLanguage language)
{
    return juce::String (isEnglish (language) ? "atom/en/tempo/" : "atom/tempo/") + word;
}

juce::StringArray tempoAtomKeys (double oldBpm, double newBpm, AnnouncementLanguage language)
{
    const auto direction = tempoDirection (oldBpm, newBpm);

    if (direction == 0)
        return {};

    // The key always uses the English word, even for Chinese, which only changes the prefix.
    return { tempoWordAtomKey (tempoKeyWord (direction), language) };
}
