/*
 * Tests for rendering a CueList to a mono cue track. renderCuesToBuffer mixes each cue's speech
 * atoms, taken from a SpeechLibrary built by TestVoice, into a buffer as long as the timeline, and
 * renderCuesToWav writes that track to a WAV file. Flat clips at a constant level make every
 * placement, overlap, cut and fade show as a step in single samples, so the tests can check slot
 * timing within a bar at 48 kHz. The fixture gives each test temporary user folders, the output
 * file for cue number 1 and an error string the renderer fills. The file tests check that failures
 * and aborts leave an earlier track untouched and leave no other file beside it.
 */
#include "TestVoice.h"

#include "cues/CueRenderer.h"
#include "cues/CueWords.h"
#include "cues/CueFiles.h"
#include "cues/CuePlanner.h"
#include "cues/SpeechLibrary.h"

#include "harness/MonoWavFile.h"
#include "harness/ScopedFileSizeLimit.h"
#include "harness/SteadyTimeline.h"
#include "harness/TemporaryUserFolders.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int barSamples = 96000; // 4/4 at 120 BPM

    /** The steady timeline with every bar start recorded: bar n at (n - 1) x 96000. */
    Timeline makeTimeline (juce::int32 bars)
    {
        // Every bar start is recorded in the map, so tests can move them afterwards, as the WAV
        // test does.
        auto timeline = steadyTimeline (bars);

        for (juce::int32 bar = 1; bar <= bars; ++bar)
            timeline.barSampleMap.push_back ({ bar, (juce::int64) (bar - 1) * barSamples });

        return timeline;
    }

    Cue makeCue (juce::int32 bar, CueKind kind, juce::StringArray keys, bool enabled = true)
    {
        // priority is set from the kind's underlying value. spokenText only joins the keys with
        // "+" for readable output.
        Cue cue;
        cue.bar = bar;
        cue.samplePosition = (juce::int64) (bar - 1) * barSamples;
        cue.kind = kind;
        cue.priority = (juce::int32) kind;
        cue.speechKeys = keys;
        cue.spokenText = keys.joinIntoString ("+");
        cue.enabled = enabled;
        return cue;
    }

    /** A clip of `length` samples at a constant `level`: the renderer's trimming keeps all of it, so
        each placement shows as a step in the track. */
    juce::AudioBuffer<float> flatClip (int length, float level = 0.5f)
    {
        // One channel, matching the mono track.
        juce::AudioBuffer<float> clip (1, length);
        juce::FloatVectorOperations::fill (clip.getWritePointer (0), level, length);
        return clip;
    }

    // Keys for the digits 1 to 3: English keys carry an "en" segment, Chinese keys do not.
    const juce::StringArray digits123 { "atom/en/concise/1", "atom/en/concise/2", "atom/en/concise/3" };
    const juce::StringArray chineseDigits123 { "atom/concise/1", "atom/concise/2", "atom/concise/3" };

    struct CueRendererTest : ::testing::Test
    {
        TemporaryUserFolders folders;
        // folders is declared first, so it is constructed before this initializer runs.
        juce::File output = cueFileForNumber (1);
        juce::String error;

        // Fails the test, with the renderer's error, if rendering returns false. The empty
        // callback means the render is never aborted.
        juce::AudioBuffer<float> renderBuffer (const Timeline& timeline, const CueList& cues, SpeechLibrary& library,
                                               AnnouncementLanguage language)
        {
            juce::AudioBuffer<float> track;
            EXPECT_TRUE (renderCuesToBuffer (track, timeline, cues, library, error, {}, language)) << error;
            return track;
        }

        juce::MemoryBlock contentsOf (const juce::File& file) const
        {
            juce::MemoryBlock data;
            file.loadFileAsData (data);
            return data;
        }

        // Writes the in-memory track with the harness writer so the renderer's file can be
        // compared with it byte for byte.
        juce::MemoryBlock writeWhole (const juce::AudioBuffer<float>& buffer, double sampleRate) const
        {
            const auto file = folders.root().getChildFile ("reference.wav");
            EXPECT_TRUE (writeMonoWav (file, buffer, sampleRate));
            return contentsOf (file);
        }

        // Gives the output a known prior content, so later checks can prove a failed render left
        // it alone.
        void writePreviousTrack()
        {
            output.getParentDirectory().createDirectory();
            ASSERT_TRUE (output.replaceWithText ("the previous cue track"));
        }
    };
} // namespace

//==============================================================================
TEST_F (CueRendererTest, AnEmptyListGivesSilenceExactlyAsLongAsTheTimeline)
{
    auto timeline = makeTimeline (3);
    // 3 x 96000 - 17 = 287983 samples, not a whole number of bars, and a rate of 44100, so the
    // file must take both the length and the rate from the timeline.
    timeline.totalSamples = 3 * barSamples - 17;
    timeline.sampleRate = 44100.0;
    TestVoice voice (TestVoice::Clips {});

    // A voice with no clips is enough because no cue asks for one.
    ASSERT_TRUE (renderCuesToWav (output, timeline, {}, voice.library(), error, {}, AnnouncementLanguage::english)) << error;
    EXPECT_TRUE (error.isEmpty());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (output.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 1u);
    // The file is mono 16-bit at the timeline's rate.
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_EQ (reader->lengthInSamples, timeline.totalSamples);

    juce::AudioBuffer<float> samples (1, (int) timeline.totalSamples);
    reader->read (&samples, 0, (int) timeline.totalSamples, 0, true, false);
    EXPECT_EQ (samples.getMagnitude (0, 0, samples.getNumSamples()), 0.0f);
}

TEST_F (CueRendererTest, EnglishDigitsStartOnEighthSlotsAndOverlapTheNextDigit)
{
    TestVoice voice ({ { digits123[0], flatClip (20000) }, { digits123[1], flatClip (20000) }, { digits123[2], flatClip (20000) },
                       { "atom/en/tempo/fast", flatClip (5000) } });
    const CueList cues { makeCue (2, CueKind::bar, digits123), makeCue (2, CueKind::tempoPreview, { "atom/en/tempo/fast" }) };

    const auto track = renderBuffer (makeTimeline (3), cues, voice.library(), AnnouncementLanguage::english);
    const auto bar = barSamples;

    EXPECT_EQ (track.getSample (0, bar - 1), 0.0f);
    // A clip at level 0.5 is mixed at 0.9 gain, giving 0.45. Two clips overlapping give 0.9.
    EXPECT_FLOAT_EQ (track.getSample (0, bar), 0.45f);
    // Eighths of this 4/4 bar are 12000 samples long, so the digits start at 0, 12000 and 24000.
    // Each 20000-sample clip runs on into the next digit.
    EXPECT_FLOAT_EQ (track.getSample (0, bar + 12000), 0.9f) << "the first digit rings on over the second";
    EXPECT_FLOAT_EQ (track.getSample (0, bar + 24000), 0.9f);
    // At 36000, digit 2 (12000 to 32000) has ended, while digit 3 (24000 to 44000) and the tempo
    // word sound together.
    EXPECT_FLOAT_EQ (track.getSample (0, bar + 36000), 0.9f) << "the tempo word sits in the fourth slot";
    EXPECT_FLOAT_EQ (track.getSample (0, bar + 36000 + 5000), 0.45f) << "the tempo word has ended, the third digit not yet";
    // The last digit's final sample is already at 0: its end is faded, not cut off.
    EXPECT_EQ (track.getSample (0, bar + 24000 + 19999), 0.0f) << "faded to 0";
    EXPECT_EQ (track.getSample (0, bar + 24000 + 20000), 0.0f);
}

TEST_F (CueRendererTest, ATimeSignatureNumberLongerThanItsEighthMovesTheWordsAfterItOneEighthLater)
{
    // "one, seven sixteen time, fast" in a 4/4 bar of eighths of 12000 samples: the long "sixteen"
    // takes a spare eighth, so "time" starts on the fifth eighth and "fast" on the sixth. The long
    // tempo word gives nothing: the bar's other words keep their slots.
    const auto meter = timeSignatureAtomKeys (7, 16, AnnouncementLanguage::english);
    // The meter has three atoms, and its second, the denominator, is the 15000-sample clip below.
    ASSERT_EQ (meter.size(), 3);
    TestVoice voice ({ { digits123[0], flatClip (5000) }, { meter[0], flatClip (5000) }, { meter[1], flatClip (15000) },
                       { meter[2], flatClip (5000) }, { "atom/en/tempo/fast", flatClip (15000) } });
    const CueList cues { makeCue (2, CueKind::bar, { digits123[0] }), makeCue (2, CueKind::timeSignaturePreview, meter),
                         makeCue (2, CueKind::tempoPreview, { "atom/en/tempo/fast" }) };

    const auto track = renderBuffer (makeTimeline (3), cues, voice.library(), AnnouncementLanguage::english);
    const auto bar = barSamples;

    EXPECT_FLOAT_EQ (track.getSample (0, bar + 12000), 0.45f) << "seven on the second eighth";
    EXPECT_FLOAT_EQ (track.getSample (0, bar + 24000), 0.45f) << "sixteen on the third";
    // "sixteen" runs from 24000 to 39000, past its 12000-sample eighth.
    EXPECT_FLOAT_EQ (track.getSample (0, bar + 37000), 0.45f) << "sixteen alone: time waits";
    EXPECT_EQ (track.getSample (0, bar + 40000), 0.0f) << "sixteen has ended";
    EXPECT_FLOAT_EQ (track.getSample (0, bar + 48000), 0.45f) << "time on the fifth eighth";
    // "time" runs 48000 to 53000, so 55000 is silent before "fast" at 60000.
    EXPECT_EQ (track.getSample (0, bar + 55000), 0.0f);
    EXPECT_FLOAT_EQ (track.getSample (0, bar + 60000), 0.45f) << "fast on the sixth";
    // "fast" is 15000 samples long and plays through 70000, as no word follows it.
    EXPECT_FLOAT_EQ (track.getSample (0, bar + 70000), 0.45f) << "fast rings on in full";
}

TEST_F (CueRendererTest, ChineseDigitsThatDoNotFitEighthsAreCutToSixteenthSlots)
{
    TestVoice voice ({ { chineseDigits123[0], flatClip (20000) }, { chineseDigits123[1], flatClip (20000) },
                       { chineseDigits123[2], flatClip (20000) } });
    const CueList cues { makeCue (2, CueKind::bar, chineseDigits123) };

    // Three 20000-sample Chinese digits do not fit eighths, so they start at sixteenths, 6000
    // apart: 0, 6000 and 12000.
    const auto track = renderBuffer (makeTimeline (3), cues, voice.library(), AnnouncementLanguage::chinese);
    const auto bar = barSamples;

    // At 5800 and 11800 the cut clip is still at full level, so its fade-out takes fewer than 200
    // samples.
    for (const auto offset : { 0, 5800, 6000, 11800, 12000, 31000 })
        EXPECT_FLOAT_EQ (track.getSample (0, bar + offset), 0.45f) << "one clip at a time at " << offset;

    for (const auto offset : { 5999, 11999 })
        EXPECT_EQ (track.getSample (0, bar + offset), 0.0f) << "a cut clip fades out just before the next slot";

    // The last digit is not cut: it plays all 20000 samples from 12000 and ends faded to 0.
    EXPECT_EQ (track.getSample (0, bar + 12000 + 19999), 0.0f) << "the last clip plays in full and ends faded";
    EXPECT_EQ (track.getSample (0, bar + 12000 + 20000), 0.0f);
}

TEST_F (CueRendererTest, MutedDigitsLeaveTheirSlotsSilentAndNeedNoClips)
{
    // Only the tempo word is in the voice: muted atoms are never looked up.
    TestVoice voice ({ { "atom/en/tempo/slow", flatClip (5000) } });
    // The bar cue is disabled, so its three digit keys are absent from the voice.
    const CueList cues { makeCue (2, CueKind::bar, digits123, false), makeCue (2, CueKind::tempoPreview, { "atom/en/tempo/slow" }) };

    const auto track = renderBuffer (makeTimeline (3), cues, voice.library(), AnnouncementLanguage::english);

    // The muted digits leave silence, and the tempo word still takes the fourth eighth at 36000.
    EXPECT_EQ (track.getMagnitude (0, 0, barSamples + 36000), 0.0f);
    EXPECT_FLOAT_EQ (track.getSample (0, barSamples + 36000), 0.45f);
}

TEST_F (CueRendererTest, AStrongTempoDropLeavesTheBarsAtomsTheirSlots)
{
    auto timeline = makeTimeline (3);
    timeline.tempoChanges.push_back ({ 2, 3.0, 100.0, 0.0 }); // -20 BPM at beat 3 of bar 2

    TestVoice voice ({ { chineseDigits123[0], flatClip (9000) }, { chineseDigits123[1], flatClip (9000) },
                       { chineseDigits123[2], flatClip (9000) }, { "atom/tempo/slow", flatClip (9000) } });
    const CueList cues { makeCue (2, CueKind::bar, chineseDigits123), makeCue (2, CueKind::tempoPreview, { "atom/tempo/slow" }) };

    // At 120 BPM in 4/4 a beat is 24000 samples, so the window ends at beat 3 of bar 2, 48000
    // samples in.
    ASSERT_EQ (timeline.cueWindowEnd (2), barSamples + 48000);
    const auto track = renderBuffer (timeline, cues, voice.library(), AnnouncementLanguage::chinese);

    // All four 9000-sample clips still start on their eighths (0, 12000, 24000, 36000), even
    // though the window ends at 48000.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_FLOAT_EQ (track.getSample (0, barSamples + slot * 12000), 0.45f) << slot;
}

TEST_F (CueRendererTest, ATrackFullOfCutsNeverStepsFurtherThanItsOwnClipsDo)
{
    // Clips of steady tones far longer than their slots at 240 BPM (a bar of 48000 samples): every
    // clip is cut, at the next slot (Chinese), at the bar's end or at the track's end, which falls
    // in the middle of the second-to-last bar. English bars speak one digit each so that no two
    // clips sound at once: then a step can only come from a clip itself or from a cut.
    for (const auto language : { AnnouncementLanguage::english, AnnouncementLanguage::chinese })
    {
        const auto english = language == AnnouncementLanguage::english;
        SCOPED_TRACE (english ? "English" : "Chinese");

        Timeline timeline;
        timeline.sampleRate = rate;
        // Each language gets its own bar count and length, as described above.
        timeline.totalBars = english ? 10 : 13;
        timeline.tempoChanges = { { 1, 1.0, 240.0, 0.0 }, { 10, 1.0, 200.0, 0.0 } };
        timeline.timeSigChanges = { { 1, 4, 4 }, { 8, 3, 4 } };
        timeline.totalSamples = english ? 8 * 48000 + 24000 : 11 * 48000 + 20000;

        BarAnnouncementOptions bars;
        bars.useCustomEndBar = english;
        bars.customEndBar = 9;
        // The two preview flags given here are true only for Chinese.
        const auto cues = buildCueList (timeline, BarReadingMode::tactical, bars, { ! english, ! english }, language);

        TestVoice::Clips clips;
        int index = 0;

        for (const auto& atom : listAllSpeechAtoms (language))
        {
            // Every atom is a 60000-sample tone, longer than any slot, so each placement ends in a
            // cut. The 11 frequencies make neighbouring clips differ.
            juce::AudioBuffer<float> clip (1, 60000);
            const auto frequency = 300.0 + 37.0 * (index++ % 11);

            for (int i = 0; i < clip.getNumSamples(); ++i)
            {
                // A 480-sample linear attack keeps each clip's own first step small.
                const auto attack = std::min (1.0, i / 480.0);
                clip.setSample (0, i, (float) (0.5 * attack * std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate)));
            }

            clips[atom.key] = std::move (clip);
        }

        TestVoice voice (clips);

        // The largest step inside any clip as the renderer prepares it, from the silence before
        // its first sample to the silence after its last, at the level it is mixed.
        float clipStep = 0.0f;

        for (const auto& cue : cues)
        {
            for (const auto& key : cue.speechKeys)
            {
                // The clip is prepared as the renderer prepares it, so the measured steps include
                // any trimming or fades it applies.
                const auto prepared = synthesizeAtom (key, voice.library(), rate, error);
                ASSERT_GT (prepared.getNumSamples(), 1) << error;
                float previous = 0.0f;

                // The loop runs one sample past the end to count the final drop to silence.
                for (int i = 0; i <= prepared.getNumSamples(); ++i)
                {
                    // 0.9 is the mix gain, as the flat-clip levels show.
                    const auto sample = i < prepared.getNumSamples() ? 0.9f * prepared.getSample (0, i) : 0.0f;
                    clipStep = std::max (clipStep, std::abs (sample - previous));
                    previous = sample;
                }
            }
        }

        const auto track = renderBuffer (timeline, cues, voice.library(), language);
        const auto* samples = track.getReadPointer (0);
        float trackStep = 0.0f;

        for (int i = 1; i < track.getNumSamples(); ++i)
            trackStep = std::max (trackStep, std::abs (samples[i] - samples[i - 1]));

        EXPECT_GT (clipStep, 0.0f);
        // A cut that did not fade would step further than anything inside a clip.
        EXPECT_LE (trackStep, clipStep) << "a click where a clip is cut";
        EXPECT_EQ (samples[track.getNumSamples() - 1], 0.0f) << "the clip cut by the track's end has faded out";

        // The sample just before each bar start must be 0, because each clip has faded before the
        // bar's end.
        for (juce::int32 bar = 2; bar <= 9; ++bar)
            EXPECT_EQ (samples[timeline.sampleForBarBeat (bar, 1.0) - 1], 0.0f) << "the clip cut by the end of the bar before " << bar;
    }
}

//==============================================================================
TEST_F (CueRendererTest, TheWavHoldsExactlyTheSamplesOfTheWholeTrackMixedInMemory)
{
    // A planned project with signature and tempo changes and uneven recorded bars, long enough for
    // many mixing blocks, in both languages.
    for (const auto language : { AnnouncementLanguage::english, AnnouncementLanguage::chinese })
    {
        auto timeline = makeTimeline (60);
        timeline.sampleRate = 44100.0;
        timeline.tempoChanges.push_back ({ 20, 1.0, 150.0, 0.0 });
        timeline.tempoChanges.push_back ({ 41, 3.0, 90.0, 0.0 });
        timeline.timeSigChanges.push_back ({ 30, 7, 8 });

        // Bar starts are squeezed to 70% and shifted by (bar % 3) x 777. Bar 2, for example, moves
        // from 96000 to 67200 + 1554 = 68754.
        for (auto& entry : timeline.barSampleMap)
            entry.sample = entry.sample * 7 / 10 + (entry.bar % 3) * 777;

        // The track runs 50000 samples past the last recorded start.
        timeline.totalSamples = timeline.barSampleMap.back().sample + 50000;

        const auto cues = buildCueList (timeline, BarReadingMode::tactical, {}, {}, language);
        // 60 bar numbers plus the previews make more than 60 cues.
        ASSERT_GT (cues.size(), 60u);

        TestVoice voice (TestVoice::distinctClipsFor (language, timeline.sampleRate));
        const auto track = renderBuffer (timeline, cues, voice.library(), language);
        // Checks that real speech was mixed, so the file comparison is not between two silent
        // tracks.
        ASSERT_GT (track.getMagnitude (0, 0, track.getNumSamples()), 0.5f);

        ASSERT_TRUE (renderCuesToWav (output, timeline, cues, voice.library(), error, {}, language)) << error;
        // The file must equal the in-memory track written whole, byte for byte.
        EXPECT_TRUE (contentsOf (output) == writeWhole (track, timeline.sampleRate));
    }
}

TEST_F (CueRendererTest, ANewRenderReplacesThePreviousTrackAndLeavesNoTemporaryFile)
{
    writePreviousTrack();
    TestVoice voice (TestVoice::Clips {});

    ASSERT_TRUE (renderCuesToWav (output, makeTimeline (2), {}, voice.library(), error, {}, AnnouncementLanguage::english));
    // Two bars of 96000 16-bit mono samples take 2 x 2 x 96000 bytes, plus 104 bytes besides the
    // samples.
    EXPECT_EQ (output.getSize(), 104 + 2 * 2 * barSamples);
    // The output is the only entry in its folder, so no temporary file is left behind.
    EXPECT_EQ (output.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

//==============================================================================
TEST_F (CueRendererTest, InputsThatCannotBeRenderedAreRefusedAndTouchNothing)
{
    writePreviousTrack();
    const auto before = contentsOf (output);

    // Key 1 maps to a 100-sample clip, and key 9 maps to an empty buffer for the "empty clip"
    // case.
    TestVoice voice ({ { digits123[0], flatClip (100) }, { "atom/en/concise/9", juce::AudioBuffer<float> (1, 0) } });
    TestVoice unloaded;

    auto noSamples = makeTimeline (2);
    noSamples.totalSamples = 0;
    auto noRate = makeTimeline (2);
    noRate.sampleRate = 0.0;
    auto tooLong = makeTimeline (2);
    // One sample past the largest int32.
    tooLong.totalSamples = (juce::int64) std::numeric_limits<juce::int32>::max() + 1;

    struct Case
    {
        const char* what;
        Timeline timeline;
        CueList cues;
        SpeechLibrary* library;
        juce::String expected;
    };

    // In "missing key" the first key exists, so the error names the key that is absent rather than
    // the first one.
    const Case cases[] = {
        { "no samples", noSamples, {}, &voice.library(), "Invalid timeline length or sample rate" },
        { "no rate", noRate, {}, &voice.library(), "Invalid timeline length or sample rate" },
        { "too long", tooLong, {}, &voice.library(), "Invalid timeline length or sample rate" },
        { "no voice", makeTimeline (2), {}, &unloaded.library(), "Speech library is not ready" },
        { "missing key", makeTimeline (2), { makeCue (1, CueKind::bar, { digits123[0], "atom/en/concise/7" }) }, &voice.library(),
          "Missing speech asset: atom/en/concise/7" },
        { "empty clip", makeTimeline (2), { makeCue (2, CueKind::bar, { "atom/en/concise/9" }) }, &voice.library(),
          "Cannot synthesize cue speech: atom/en/concise/9" },
    };

    for (const auto& c : cases)
    {
        // A stale value shows the renderer overwrites the error rather than leaving it unset.
        error = "stale";
        EXPECT_FALSE (renderCuesToWav (output, c.timeline, c.cues, *c.library, error, {}, AnnouncementLanguage::english)) << c.what;
        EXPECT_EQ (error, c.expected) << c.what;
        EXPECT_TRUE (contentsOf (output) == before) << c.what;
    }
}

TEST_F (CueRendererTest, NoDocumentsFolderIsAnErrorNotAPathInTheWorkingDirectory)
{
    TestVoice voice (TestVoice::Clips {});
    const auto workingDirectory = juce::File::getCurrentWorkingDirectory();
    const auto entriesBefore = workingDirectory.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*");

    // A default juce::File has an empty path. The render must fail rather than write relative to
    // the working directory.
    EXPECT_FALSE (renderCuesToWav (juce::File(), makeTimeline (1), {}, voice.library(), error, {}, AnnouncementLanguage::english));
    EXPECT_EQ (error, "Cannot create output file");
    EXPECT_EQ (workingDirectory.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), entriesBefore);
}

TEST_F (CueRendererTest, AnAbortAtAnyPointLeavesThePreviousTrackAndAnEmptyError)
{
    writePreviousTrack();
    const auto before = contentsOf (output);
    const auto timeline = makeTimeline (20);
    const auto cues = buildCueList (timeline, BarReadingMode::standard, {}, {}, AnnouncementLanguage::english);
    TestVoice voice (TestVoice::distinctClipsFor (AnnouncementLanguage::english, rate));

    // Count how often a full run asks, then abort at the first, a middle and the last question.
    int questions = 0;
    // Always returns false, so the run completes while counting each time the renderer asks.
    const auto counting = [&questions] { ++questions; return false; };
    // This writes to another file so the previous track stays in place.
    ASSERT_TRUE (renderCuesToWav (folders.root().getChildFile ("count.wav"), timeline, cues, voice.library(), error, counting,
                                  AnnouncementLanguage::english));
    ASSERT_GT (questions, 40);

    for (const auto abortAt : { 1, 2, questions / 3, questions / 2, questions - 1, questions })
    {
        int asked = 0;
        // Returns true from the abortAt-th question onward, so abortAt = questions aborts at the
        // very last one.
        const auto abortThere = [&asked, abortAt] { return ++asked >= abortAt; };
        error = "stale";

        EXPECT_FALSE (renderCuesToWav (output, timeline, cues, voice.library(), error, abortThere, AnnouncementLanguage::english))
            << abortAt;
        // An abort clears the error rather than reporting one.
        EXPECT_TRUE (error.isEmpty()) << abortAt;
        EXPECT_TRUE (contentsOf (output) == before) << abortAt;
        // No partial or temporary file remains after an abort.
        EXPECT_EQ (output.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << abortAt;
    }
}

TEST_F (CueRendererTest, AFullDiskLeavesThePreviousTrackAndReportsFailure)
{
    writePreviousTrack();
    const auto before = contentsOf (output);
    const auto timeline = makeTimeline (40); // 7.7 MB of samples
    const auto cues = buildCueList (timeline, BarReadingMode::standard, {}, {}, AnnouncementLanguage::chinese);
    TestVoice voice (TestVoice::distinctClipsFor (AnnouncementLanguage::chinese, rate));

    // Each limit is below the file's size of 40 x 96000 x 2 bytes plus the 104 extra bytes, so
    // writing fails near the start, midway or near the end.
    for (const rlim_t limit : { 200, 3000000, 7000000 })
    {
        ScopedFileSizeLimit full (limit);
        error.clear();

        EXPECT_FALSE (renderCuesToWav (output, timeline, cues, voice.library(), error, {}, AnnouncementLanguage::chinese)) << limit;
        // Running out of space is reported with the same message as failing to create the file.
        EXPECT_EQ (error, "Cannot create output file") << limit;
        EXPECT_TRUE (contentsOf (output) == before) << limit;
        EXPECT_EQ (output.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << limit;
    }
}
