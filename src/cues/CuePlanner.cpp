#include "cues/CuePlanner.h"

//==============================================================================
std::vector<SpeechAtom> listAllSpeechAtoms (AnnouncementLanguage language)
{
    std::vector<SpeechAtom> atoms;

    // A one-digit number reads as exactly one word with exactly one key.
    for (const auto mode : { BarReadingMode::standard, BarReadingMode::tactical })
        for (int digit = 0; digit <= 9; ++digit)
            atoms.push_back ({ barNumberAtomKeys (digit, mode, language)[0], numberToDigitWords (digit, mode, language) });

    for (juce::int32 n = 1; n <= largestSpokenTimeSignatureNumber; ++n)
        atoms.push_back ({ timeSignatureNumberAtomKey (n, language), timeSignatureNumberWord (n, language) });

    atoms.push_back ({ timeSignatureBeatAtomKey (language), timeSignatureBeatWord (language) });

    // One speed-up and one slow-down give the two tempo words.
    for (const auto newBpm : { 130.0, 110.0 })
        atoms.push_back ({ tempoAtomKeys (120.0, newBpm, language)[0], tempoChangeWord (120.0, newBpm, language) });

    return atoms;
}
