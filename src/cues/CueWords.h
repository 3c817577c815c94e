#pragma once

#include "engine/CueSettings.h"

#include <juce_core/juce_core.h>

/*  The words a cue speaks and the speech atom keys that name its voice clips.

    Words are English only for AnnouncementLanguage::english; every other value reads Chinese.
    Every BarReadingMode other than standard reads Tactical (aviation digits).

    Speech atom keys start with "atom/en/" in English and "atom/" in Chinese:
        digit, Standard        "atom/en/concise/" + digit     "atom/concise/" + digit
        digit, Tactical        "atom/en/military/" + digit    "atom/military/" + digit
        signature number k     "atom/en/timesig/" + k         "atom/timesig/" + k
        signature word         "atom/en/timesig/beat"         "atom/timesig/beat"
        tempo word             "atom/en/tempo/" + word        "atom/tempo/" + word   (word: "fast", "slow")

    Thread rule: pure functions of their arguments, callable from any thread. They allocate (they
    build strings), so not from the audio thread.
*/

//==============================================================================
// Words

/** n in decimal with every digit replaced by its word; the words are joined with nothing between
    them (12 gives "onetwo" in English Standard, "一二" in Chinese Standard). A character that is
    not a digit (a minus sign) is copied unchanged. */
juce::String numberToDigitWords (juce::int64 n, BarReadingMode mode, AnnouncementLanguage language);

/** The word of one digit (0 to 9) in the given reading; an empty text for any other value. */
juce::String digitWord (int digit, BarReadingMode mode, AnnouncementLanguage language);

/** "one" to "sixteen" for 1 to 16, the decimal digits for any other value. */
juce::String englishNumberWord (juce::int32 n);

/** "一" to "十六" for 1 to 16, the decimal digits for any other value. */
juce::String chineseNumberWord (juce::int32 n);

/** The word for a number of a time signature: englishNumberWord in English, chineseNumberWord
    otherwise. */
juce::String timeSignatureNumberWord (juce::int32 n, AnnouncementLanguage language);

/** The word that ends a time-signature preview: "time" in English, "拍" in Chinese. */
juce::String timeSignatureBeatWord (AnnouncementLanguage language);

/** English: num, a blank, den, " time" (3/4: "three four time").
    Chinese: den, num, "拍" with no blanks (3/4: "四三拍"). */
juce::String timeSignatureWords (juce::int32 num, juce::int32 den, AnnouncementLanguage language);

/** "fast" ("快") when newBpm > oldBpm + 0.01, "slow" ("慢") when newBpm < oldBpm - 0.01, else
    an empty text. Tempi in quarter notes per minute. */
juce::String tempoChangeWord (double oldBpm, double newBpm, AnnouncementLanguage language);

//==============================================================================
// Speech atom keys

/** The key prefix of digit atoms: "atom/en/concise/", "atom/en/military/", "atom/concise/" or
    "atom/military/". */
juce::String digitAtomPrefix (BarReadingMode mode, AnnouncementLanguage language);

/** prefix + the digit for a character '0' to '9'; an empty key for any other character. */
juce::String digitAtomKey (juce::juce_wchar character, const juce::String& prefix);

/** One digit key per character of n in decimal, in reading order; characters that are not digits
    give no key (105 in English Tactical: ".../military/1", ".../military/0", ".../military/5"). */
juce::StringArray barNumberAtomKeys (juce::int64 n, BarReadingMode mode, AnnouncementLanguage language);

/** "atom/en/timesig/" or "atom/timesig/" followed by n in decimal (also above 16). */
juce::String timeSignatureNumberAtomKey (juce::int32 n, AnnouncementLanguage language);

/** "atom/en/timesig/beat" or "atom/timesig/beat". */
juce::String timeSignatureBeatAtomKey (AnnouncementLanguage language);

/** English: [num key, den key, beat key]; Chinese: [den key, num key, beat key] (the order of the
    words). */
juce::StringArray timeSignatureAtomKeys (juce::int32 num, juce::int32 den, AnnouncementLanguage language);

/** "atom/en/tempo/" or "atom/tempo/" followed by word ("fast" or "slow", in both languages). */
juce::String tempoWordAtomKey (const juce::String& word, AnnouncementLanguage language);

/** The "fast" key when newBpm > oldBpm + 0.01, the "slow" key when newBpm < oldBpm - 0.01, else
    no key. */
juce::StringArray tempoAtomKeys (double oldBpm, double newBpm, AnnouncementLanguage language);
