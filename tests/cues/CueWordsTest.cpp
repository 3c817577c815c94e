/*
 * Tests how cue announcements turn bar numbers, time signatures and tempo changes into spoken text
 * and into the keys of recorded speech atoms, in English and Chinese, in standard and tactical
 * reading modes. A table of bar readings drives one test. Others check that unknown modes and
 * languages fall back, that non-digit characters pass through, where number words stop, the word
 * order of time signatures and the tempo threshold. The last test checks that listAllSpeechAtoms
 * gives each key once with non-empty text, with a count tied to largestSpokenTimeSignatureNumber.
 */
#include "cues/CuePlanner.h"
#include "cues/CueWords.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // Source literals hold UTF-8 bytes, and a juce::String built from a plain char pointer does
    // not read them as UTF-8, so the Chinese expectations go through fromUTF8.
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    // Builds one key per character of digits, prefix plus that character, in order:
    // ("atom/concise/", "105") gives atom/concise/1, atom/concise/0 and atom/concise/5.
    juce::StringArray keysWithPrefix (const char* prefix, const char* digits)
    {
        juce::StringArray keys;

        for (auto* d = digits; *d != 0; ++d)
            keys.add (juce::String (prefix) + juce::String::charToString (static_cast<juce::juce_wchar> (*d)));

        return keys;
    }

    // One expected reading: the number and how it is read, the UTF-8 words, and the prefix and
    // digits that the expected keys are built from.
    struct BarReading
    {
        juce::int64 number;
        AnnouncementLanguage language;
        BarReadingMode mode;
        const char* words; // UTF-8
        const char* keyPrefix;
        const char* keyDigits;
    };

    constexpr auto en = AnnouncementLanguage::english;
    constexpr auto zh = AnnouncementLanguage::chinese;
    constexpr auto standard = BarReadingMode::standard;
    constexpr auto tactical = BarReadingMode::tactical;

    // Keys carry atom/en/ only for English, and standard maps to concise, tactical to military.
    // Words are joined without spaces, English reads 0 as o in both modes, English tactical reads
    // 5 as fife and 3 and 9 as tree and niner, and Chinese tactical reads 0, 1, 2 and 7 with
    // characters of their own.
    const BarReading barReadings[] = {
        { 0, en, standard, "o", "atom/en/concise/", "0" },
        { 0, en, tactical, "o", "atom/en/military/", "0" },
        { 0, zh, standard, "零", "atom/concise/", "0" },
        { 0, zh, tactical, "洞", "atom/military/", "0" },
        { 7, en, standard, "seven", "atom/en/concise/", "7" },
        { 7, en, tactical, "seven", "atom/en/military/", "7" },
        { 7, zh, standard, "七", "atom/concise/", "7" },
        { 7, zh, tactical, "拐", "atom/military/", "7" },
        { 10, en, standard, "oneo", "atom/en/concise/", "10" },
        { 10, en, tactical, "oneo", "atom/en/military/", "10" },
        { 10, zh, standard, "一零", "atom/concise/", "10" },
        { 10, zh, tactical, "庫洞", "atom/military/", "10" },
        { 12, en, standard, "onetwo", "atom/en/concise/", "12" },
        { 12, en, tactical, "onetwo", "atom/en/military/", "12" },
        { 12, zh, standard, "一二", "atom/concise/", "12" },
        { 12, zh, tactical, "庫两", "atom/military/", "12" },
        { 105, en, standard, "oneofive", "atom/en/concise/", "105" },
        { 105, en, tactical, "oneofife", "atom/en/military/", "105" },
        { 105, zh, standard, "一零五", "atom/concise/", "105" },
        { 105, zh, tactical, "庫洞五", "atom/military/", "105" },
        { 2024, en, standard, "twootwofour", "atom/en/concise/", "2024" },
        { 2024, en, tactical, "twootwofour", "atom/en/military/", "2024" },
        { 2024, zh, standard, "二零二四", "atom/concise/", "2024" },
        { 2024, zh, tactical, "两洞两四", "atom/military/", "2024" },
        { 39, en, tactical, "treeniner", "atom/en/military/", "39" },
        { 39, zh, tactical, "三勾", "atom/military/", "39" },
    };
} // namespace

//==============================================================================
TEST (CueWords, BarNumbersReadDigitByDigitInEveryLanguageAndMode)
{
    for (const auto& reading : barReadings)
    {
        // The trace names the number and key prefix so a failing row can be told apart.
        SCOPED_TRACE (juce::String (reading.number) + " " + reading.keyPrefix);
        EXPECT_EQ (numberToDigitWords (reading.number, reading.mode, reading.language), utf8 (reading.words));
        EXPECT_EQ (barNumberAtomKeys (reading.number, reading.mode, reading.language),
                   keysWithPrefix (reading.keyPrefix, reading.keyDigits));
    }
}

TEST (CueWords, EveryModeOtherThanStandardReadsTactical)
{
    // 7 names no enumerator; every mode other than standard must read as tactical, so 359 gives
    // tree, fife, niner.
    const auto otherMode = static_cast<BarReadingMode> (7);

    EXPECT_EQ (numberToDigitWords (359, otherMode, en), "treefifeniner");
    EXPECT_EQ (barNumberAtomKeys (3, otherMode, zh), juce::StringArray ("atom/military/3"));
}

TEST (CueWords, EveryLanguageOtherThanEnglishReadsChinese)
{
    // 5 is no named language, yet all four functions must answer in Chinese, including a
    // denominator-first time signature.
    const auto otherLanguage = static_cast<AnnouncementLanguage> (5);

    EXPECT_EQ (numberToDigitWords (1, standard, otherLanguage), utf8 ("一"));
    EXPECT_EQ (timeSignatureWords (3, 4, otherLanguage), utf8 ("四三拍"));
    EXPECT_EQ (tempoChangeWord (100.0, 120.0, otherLanguage), utf8 ("快"));
    EXPECT_EQ (tempoAtomKeys (100.0, 120.0, otherLanguage), juce::StringArray ("atom/tempo/fast"));
}

TEST (CueWords, NonDigitCharactersAreCopiedButGetNoKey)
{
    // The minus sign is copied into the words but yields no key, so -3 gives a single key;
    // digitAtomKey returns an empty string for any non-digit.
    EXPECT_EQ (numberToDigitWords (-3, standard, en), "-three");
    EXPECT_EQ (barNumberAtomKeys (-3, standard, en), juce::StringArray ("atom/en/concise/3"));
    EXPECT_EQ (digitAtomKey ('x', "atom/concise/"), juce::String());
    EXPECT_EQ (digitAtomKey ('9', "atom/concise/"), "atom/concise/9");
}

TEST (CueWords, NumberWordsCoverOneToSixteenAndFallBackToDigits)
{
    // English and Chinese number words cover 1 to 16; outside that range, including 0, 17 and 32,
    // the number is written in decimal digits.
    EXPECT_EQ (englishNumberWord (1), "one");
    EXPECT_EQ (englishNumberWord (16), "sixteen");
    EXPECT_EQ (englishNumberWord (17), "17");
    EXPECT_EQ (englishNumberWord (0), "0");
    EXPECT_EQ (chineseNumberWord (10), utf8 ("十"));
    EXPECT_EQ (chineseNumberWord (16), utf8 ("十六"));
    EXPECT_EQ (chineseNumberWord (32), "32");
}

TEST (CueWords, TimeSignaturesReadNumeratorFirstInEnglishAndDenominatorFirstInChinese)
{
    struct Case
    {
        juce::int32 num, den;
        AnnouncementLanguage language;
        const char* words;
        juce::StringArray keys;
    };

    // English speaks numerator, denominator, then time; Chinese puts the denominator first and
    // ends with the beat word. Keys follow the spoken order in both languages and end with beat,
    // and 17 still gets its own key even though its word falls back to digits.
    const Case cases[] = {
        { 3, 4, en, "three four time", { "atom/en/timesig/3", "atom/en/timesig/4", "atom/en/timesig/beat" } },
        { 3, 4, zh, "四三拍", { "atom/timesig/4", "atom/timesig/3", "atom/timesig/beat" } },
        { 6, 8, en, "six eight time", { "atom/en/timesig/6", "atom/en/timesig/8", "atom/en/timesig/beat" } },
        { 12, 8, zh, "八十二拍", { "atom/timesig/8", "atom/timesig/12", "atom/timesig/beat" } },
        { 17, 16, en, "17 sixteen time", { "atom/en/timesig/17", "atom/en/timesig/16", "atom/en/timesig/beat" } },
        { 17, 16, zh, "十六17拍", { "atom/timesig/16", "atom/timesig/17", "atom/timesig/beat" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.num) + "/" + juce::String (c.den));
        EXPECT_EQ (timeSignatureWords (c.num, c.den, c.language), utf8 (c.words));
        EXPECT_EQ (timeSignatureAtomKeys (c.num, c.den, c.language), c.keys);
    }
}

TEST (CueWords, TempoWordsNeedAStepOfMoreThanOneHundredthBpm)
{
    // A step counts only if it exceeds 0.01 bpm: 120 to 130 is fast and 120 to 110 slow, while 120
    // to 120.005 or 119.995 gives an empty word and no keys.
    EXPECT_EQ (tempoChangeWord (120.0, 130.0, en), "fast");
    EXPECT_EQ (tempoChangeWord (120.0, 110.0, en), "slow");
    EXPECT_EQ (tempoChangeWord (120.0, 110.0, zh), utf8 ("慢"));
    EXPECT_EQ (tempoChangeWord (120.0, 120.005, en), juce::String());
    EXPECT_EQ (tempoChangeWord (120.0, 119.995, zh), juce::String());

    EXPECT_EQ (tempoAtomKeys (120.0, 130.0, en), juce::StringArray ("atom/en/tempo/fast"));
    EXPECT_EQ (tempoAtomKeys (120.0, 110.0, zh), juce::StringArray ("atom/tempo/slow"));
    EXPECT_TRUE (tempoAtomKeys (120.0, 120.005, en).isEmpty());
}

//==============================================================================
TEST (SpeechAtoms, ListEachKeyOnceWithTheWordsTheCuesSpeak)
{
    // For each language every key is unique, has text, and starts with atom/en/ exactly when the
    // language is English.
    for (const auto language : { en, zh })
    {
        const auto atoms = listAllSpeechAtoms (language);
        std::set<juce::String> keys;

        for (const auto& atom : atoms)
        {
            EXPECT_TRUE (keys.insert (atom.key).second) << atom.key;
            EXPECT_TRUE (atom.text.isNotEmpty()) << atom.key;
            EXPECT_EQ (atom.key.startsWith ("atom/en/"), language == en) << atom.key;
        }

        // 2 x 10 digits, the signature numbers, the signature word, two tempo words.
        EXPECT_EQ (atoms.size(), 20u + static_cast<size_t> (largestSpokenTimeSignatureNumber) + 1u + 2u);
    }

    const auto chinese = listAllSpeechAtoms (zh);
    // Returns a placeholder rather than an empty string for a missing key, so an absent atom fails
    // the comparisons below with a visible value.
    const auto textOf = [&chinese] (const juce::String& key)
    {
        for (const auto& atom : chinese)
            if (atom.key == key)
                return atom.text;

        return juce::String ("<missing>");
    };

    EXPECT_EQ (textOf ("atom/military/7"), utf8 ("拐"));
    EXPECT_EQ (textOf ("atom/concise/0"), utf8 ("零"));
    EXPECT_EQ (textOf ("atom/timesig/12"), utf8 ("十二"));
    EXPECT_EQ (textOf ("atom/timesig/beat"), utf8 ("拍"));
    EXPECT_EQ (textOf ("atom/tempo/slow"), utf8 ("慢"));
    EXPECT_EQ (textOf ("atom/tempo/fast"), utf8 ("快"));
}
