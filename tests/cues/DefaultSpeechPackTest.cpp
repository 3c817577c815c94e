// Checks the speech pack the build makes from its own synthetic voices.

#include "cues/CuePlanner.h"
#include "cues/CueWords.h"
#include "cues/SpeechLibrary.h"
#include "cues/SpeechPackRegistry.h"
#include "cues/VoicePackInfo.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    const juce::File defaultPack { CUEWRIGHT_DEFAULT_SPEECH_PACK };

    /** Every key the planner can put in a cue: all digits of both reading modes (bar numbers use no
        other keys), every time signature a host can hold, both tempo words. */
    std::set<juce::String> keysThePlannerCanProduce (AnnouncementLanguage language)
    {
        std::set<juce::String> keys;

        for (const auto mode : { BarReadingMode::standard, BarReadingMode::tactical })
            for (const auto& key : barNumberAtomKeys (1234567890, mode, language))
                keys.insert (key);

        for (int num = 1; num <= largestSpokenTimeSignatureNumber; ++num)
            for (const int den : { 1, 2, 4, 8, 16, 32, 64 })
                for (const auto& key : timeSignatureAtomKeys (num, den, language))
                    keys.insert (key);

        for (const double newBpm : { 90.0, 150.0 })
            for (const auto& key : tempoAtomKeys (120.0, newBpm, language))
                keys.insert (key);

        return keys;
    }

    /** The clip's length after the renderer's trim (samples above 0.8 % of the peak), in seconds. */
    double trimmedSeconds (const juce::AudioBuffer<float>& clip, double rate)
    {
        const auto peak = clip.getMagnitude (0, 0, clip.getNumSamples());
        int first = -1, last = -1;

        for (int i = 0; i < clip.getNumSamples(); ++i)
        {
            if (std::abs (clip.getSample (0, i)) > 0.008f * peak)
            {
                first = first < 0 ? i : first;
                last = i;
            }
        }

        return first < 0 ? 0.0 : (last - first + 1) / rate;
    }

    struct DefaultSpeechPack : public ::testing::Test
    {
        void SetUp() override
        {
            ASSERT_TRUE (defaultPack.existsAsFile()) << defaultPack.getFullPathName();
            overrideSpeechPackFile (defaultPack);
            ASSERT_TRUE (loadSpeechPack (defaultPack)) << SpeechPackRegistry::instance().getLastError();
        }

        void TearDown() override { overrideSpeechPackFile ({}); }
    };
} // namespace

TEST_F (DefaultSpeechPack, HoldsBothVoices)
{
    for (const auto& row : listVoicePacks())
        EXPECT_TRUE (row.installed) << row.promptBatchName;
}

TEST_F (DefaultSpeechPack, EveryKeyThePlannerCanProduceIsSpokenByBothVoicesAtAPlausibleLength)
{
    for (const auto voice : { SpeechVoicePack::male, SpeechVoicePack::female })
    {
        SpeechLibrary library;
        ASSERT_TRUE (library.loadVoiceManifest (voice)) << library.getLastError();
        EXPECT_EQ (library.getSampleRate(), 48000.0);

        for (const auto language : { AnnouncementLanguage::english, AnnouncementLanguage::chinese })
        {
            for (const auto& key : keysThePlannerCanProduce (language))
            {
                SCOPED_TRACE (library.getPromptBatchName() + " " + key);
                const auto clip = library.getClipForKey (key, 48000.0);
                ASSERT_TRUE (clip.has_value()) << library.getLastError();

                const auto peak = clip->getMagnitude (0, 0, clip->getNumSamples());
                EXPECT_GT (peak, 0.35f); // about -6 dBFS: not silent, not clipped
                EXPECT_LT (peak, 0.6f);

                const auto seconds = trimmedSeconds (*clip, 48000.0);
                EXPECT_GE (seconds, 0.08);
                EXPECT_LE (seconds, 0.6);
            }
        }
    }
}

TEST_F (DefaultSpeechPack, DigitsFitAnEighthNoteAt120Bpm)
{
    for (const auto voice : { SpeechVoicePack::male, SpeechVoicePack::female })
    {
        SpeechLibrary library;
        ASSERT_TRUE (library.loadVoiceManifest (voice));

        for (const auto language : { AnnouncementLanguage::english, AnnouncementLanguage::chinese })
            for (const auto mode : { BarReadingMode::standard, BarReadingMode::tactical })
                for (const auto& key : barNumberAtomKeys (1234567890, mode, language))
                    EXPECT_LE (trimmedSeconds (*library.getClipForKey (key, 48000.0), 48000.0), 0.25) << key;
    }
}

TEST_F (DefaultSpeechPack, ListsExactlyThePlannersAtomsWithTheirWords)
{
    for (const auto voice : { SpeechVoicePack::male, SpeechVoicePack::female })
    {
        const auto manifest = SpeechPackRegistry::instance().getManifest (promptBatchName (voice));
        ASSERT_TRUE (manifest.has_value());

        juce::StringArray listed;

        for (const auto& row : *(*manifest)["entries"].getArray())
            listed.add (row["key"].toString() + "=" + row["text"].toString());

        juce::StringArray expected;

        for (const auto language : { AnnouncementLanguage::english, AnnouncementLanguage::chinese })
            for (const auto& atom : listAllSpeechAtoms (language))
                expected.add (atom.key + "=" + atom.text);

        EXPECT_EQ (listed, expected);
    }
}
