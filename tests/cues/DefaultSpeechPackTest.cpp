// Checks the speech pack the build makes from its own synthetic voices.

#include "cues/CuePlanner.h"
#include "cues/CueRenderer.h"
#include "cues/CueWords.h"
#include "cues/SpeechLibrary.h"
#include "cues/SpeechPackRegistry.h"
#include "cues/VoicePackInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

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

    /** An eighth note at 140 BPM: the slot a word has when the bar has room for every word on
        eighth notes, at the fastest tempo the voices are made for. */
    constexpr double eighthAt140Bpm = 60.0 / 140.0 / 2.0;

    /** How long a clip may be, in seconds, so that at 140 BPM it ends before the next word starts:
        an eighth note; two for an English time-signature number above twelve ("sixteen", "thirty
        two"), which the renderer gives the next eighth too when it is longer than its own. */
    double longestClipSeconds (const juce::String& key)
    {
        for (int n = 13; n <= largestSpokenTimeSignatureNumber; ++n)
            if (key == timeSignatureNumberAtomKey (n, AnnouncementLanguage::english))
                return 2.0 * eighthAt140Bpm;

        return eighthAt140Bpm;
    }

    /** Fundamental frequencies of the clip's voiced stretches: 40 ms frames every 10 ms, louder
        than a tenth of the clip's peak, whose autocorrelation has a clear peak between 70 and
        400 Hz. */
    std::vector<double> pitchesOf (const juce::AudioBuffer<float>& clip, double rate)
    {
        const auto* samples = clip.getReadPointer (0);
        const int frame = juce::roundToInt (rate * 0.04), hop = juce::roundToInt (rate * 0.01);
        const int shortestLag = juce::roundToInt (rate / 400.0), longestLag = juce::roundToInt (rate / 70.0);
        const auto peak = clip.getMagnitude (0, 0, clip.getNumSamples());
        std::vector<double> pitches;

        for (int start = 0; start + frame <= clip.getNumSamples(); start += hop)
        {
            if (clip.getRMSLevel (0, start, frame) < 0.1f * peak)
                continue;

            const auto correlation = [&] (int lag)
            {
                double sum = 0.0;

                for (int i = 0; i + lag < frame; ++i)
                    sum += (double) samples[start + i] * samples[start + i + lag];

                return sum;
            };

            int bestLag = shortestLag;
            double best = correlation (shortestLag);

            for (int lag = shortestLag + 1; lag <= longestLag; ++lag)
            {
                if (const auto c = correlation (lag); c > best)
                {
                    best = c;
                    bestLag = lag;
                }
            }

            if (best > 0.5 * correlation (0))
                pitches.push_back (rate / bestLag);
        }

        return pitches;
    }

    double median (std::vector<double> values)
    {
        if (values.empty())
            return 0.0;

        std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) (values.size() / 2), values.end());
        return values[values.size() / 2];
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

                // Long enough to be a word; short enough to sit in its slot at 140 BPM without
                // running into the next word.
                const auto seconds = trimmedSeconds (*clip, 48000.0);
                EXPECT_GE (seconds, 0.08);
                EXPECT_LE (seconds, longestClipSeconds (key));
            }
        }
    }
}

TEST_F (DefaultSpeechPack, EveryClipAsTheRendererPreparesItEndsBeforeTheNextWordAt140Bpm)
{
    // At the rates hosts run at: the clip is resampled, trimmed and cut after its last loud part
    // exactly as in a cue track.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto voice : { SpeechVoicePack::male, SpeechVoicePack::female })
        {
            SpeechLibrary library;
            ASSERT_TRUE (library.loadVoiceManifest (voice));

            for (const auto language : { AnnouncementLanguage::english, AnnouncementLanguage::chinese })
            {
                for (const auto& key : keysThePlannerCanProduce (language))
                {
                    juce::String error;
                    const auto clip = synthesizeAtom (key, library, rate, error);
                    ASSERT_GT (clip.getNumSamples(), 0) << key << ": " << error;
                    EXPECT_LE (clip.getNumSamples(), (int) (longestClipSeconds (key) * rate)) << library.getPromptBatchName() << " " << key << " at " << rate;
                }
            }
        }
    }
}

TEST_F (DefaultSpeechPack, WordsEndingInAQuietFricativeKeepItInTheCueTrack)
{
    // The final f of "fife" lies a few per cent of the word's peak, under the renderer's tail cut:
    // without it the word was heard as "nine" or "five". The end of the prepared clip, just before
    // its fade, must still be the fricative's noise (many zero crossings), not the vowel's periods.
    const struct { const char* key; const char* word; } words[] = { { "atom/en/military/5", "fife" },
                                                                    { "atom/en/concise/6", "six" } };

    for (const auto voice : { SpeechVoicePack::male, SpeechVoicePack::female })
    {
        SpeechLibrary library;
        ASSERT_TRUE (library.loadVoiceManifest (voice));

        for (const auto& word : words)
        {
            SCOPED_TRACE (library.getPromptBatchName() + " " + word.word);
            juce::String error;
            const auto clip = synthesizeAtom (word.key, library, 48000.0, error);
            ASSERT_GT (clip.getNumSamples(), 48000 / 10) << error;

            const auto* samples = clip.getReadPointer (0);
            const auto end = clip.getNumSamples() - 48000 * 7 / 1000; // before the fade
            const auto start = clip.getNumSamples() - 48000 * 30 / 1000;
            int crossings = 0;

            for (auto i = start + 1; i < end; ++i)
                crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f) ? 1 : 0;

            EXPECT_GT ((double) crossings / (end - start), 0.1);
        }
    }
}

TEST_F (DefaultSpeechPack, MaleAndFemaleVoicesAreClearlyApartInPitchInBothLanguages)
{
    for (const auto language : { AnnouncementLanguage::english, AnnouncementLanguage::chinese })
    {
        std::vector<double> medians;

        for (const auto voice : { SpeechVoicePack::male, SpeechVoicePack::female })
        {
            SpeechLibrary library;
            ASSERT_TRUE (library.loadVoiceManifest (voice));
            std::vector<double> pitches;

            for (const auto mode : { BarReadingMode::standard, BarReadingMode::tactical })
            {
                for (const auto& key : barNumberAtomKeys (1234567890, mode, language))
                {
                    const auto clip = library.getClipForKey (key, 48000.0);
                    ASSERT_TRUE (clip.has_value()) << key;
                    const auto found = pitchesOf (*clip, 48000.0);
                    pitches.insert (pitches.end(), found.begin(), found.end());
                }
            }

            medians.push_back (median (pitches));
        }

        SCOPED_TRACE (language == AnnouncementLanguage::english ? "English" : "Chinese");
        EXPECT_LT (medians[0], 135.0); // male
        EXPECT_GT (medians[1], 150.0); // female
        EXPECT_GT (medians[1], 1.4 * medians[0]);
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
