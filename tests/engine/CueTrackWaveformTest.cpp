// The waveform made from a decoded cue track is the one the framework's thumbnail reads from the
// WAV itself, byte for byte: same levels (full scale both ways, quiet, silence), same length, same
// empty last group, for lengths below, at and around whole groups.

#include "engine/CueTrackWaveform.h"
#include "cues/CueTrackWriter.h"
#include "harness/MonoWavFile.h"
#include "harness/TemporaryUserFolders.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

namespace
{
    constexpr int samplesPerPoint = 512;
    constexpr double rate = 48000.0;

    /** A track with some of everything: speech-like bursts, clipping both ways, a quiet hum,
        stretches of silence and single lone samples. */
    juce::AudioBuffer<float> trackOfLength (int length)
    {
        juce::AudioBuffer<float> track (1, length);
        juce::Random random (length);

        for (int i = 0; i < length; ++i)
        {
            const auto section = (i / 3000) % 5;
            float value = 0.0f;

            if (section == 0)
                value = 0.9f * (float) std::sin (i * 0.05) * random.nextFloat();
            else if (section == 1)
                value = (i % 2 == 0 ? 1.5f : -1.5f); // clipped by the writer
            else if (section == 2)
                value = 0.002f * (float) std::sin (i * 0.01);
            else if (section == 4 && i % 777 == 0)
                value = -0.6f;

            track.setSample (0, i, value);
        }

        return track;
    }

    /** What a thumbnail saves once it has read the WAV itself on its cache's thread. */
    juce::MemoryBlock waveformReadFromFile (const juce::File& wav, juce::int64 length)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        juce::AudioThumbnailCache cache (1);
        juce::AudioThumbnail thumbnail (samplesPerPoint, formats, cache);

        if (! thumbnail.setSource (new juce::FileInputSource (wav, true)))
            return {};

        // isFullyLoaded may say yes a group early (at once for a track of one group): wait for the
        // last whole group itself.
        const auto lastWholeGroupEnd = length / samplesPerPoint * samplesPerPoint;

        for (int waits = 0; thumbnail.getNumSamplesFinished() < lastWholeGroupEnd && waits < 6000; ++waits)
            juce::Thread::sleep (5);

        juce::MemoryBlock saved;
        juce::MemoryOutputStream out (saved, false);
        thumbnail.saveTo (out);
        out.flush();
        return saved;
    }
} // namespace

TEST (CueTrackWaveform, IsWhatTheFrameworkReadsFromTheWavByteForByte)
{
    TemporaryUserFolders folders;
    const auto wav = folders.root().getChildFile ("track.wav");

    for (const auto length : { 1, 511, 512, 513, 1024, 131072, 131073, 300000, 524287 })
    {
        ASSERT_TRUE (writeMonoWav (wav, trackOfLength (length), rate));
        const auto decoded = readWavByTheFramework (wav); // the decoded track, as the load job holds it
        ASSERT_EQ (decoded.getNumSamples(), length);

        const auto expected = waveformReadFromFile (wav, length);
        ASSERT_GT (expected.getSize(), 0u);

        EXPECT_TRUE (makeCueTrackWaveform (decoded, rate, samplesPerPoint) == expected) << "length " << length;
    }
}

TEST (CueTrackWaveform, LoadsAsAFullyLoadedThumbnailOfTheTracksLength)
{
    const auto track = trackOfLength (300000);
    const auto saved = makeCueTrackWaveform (track, rate, samplesPerPoint);

    juce::AudioFormatManager formats;
    juce::AudioThumbnailCache cache (1);
    juce::AudioThumbnail thumbnail (samplesPerPoint, formats, cache);
    juce::MemoryInputStream in (saved, false);

    ASSERT_TRUE (thumbnail.loadFrom (in));
    EXPECT_TRUE (thumbnail.isFullyLoaded());
    EXPECT_EQ (thumbnail.getNumChannels(), 1);
    EXPECT_DOUBLE_EQ (thumbnail.getTotalLength(), 300000 / rate);
    EXPECT_GT (thumbnail.getApproximatePeak(), 0.99f); // the clipped section
}

TEST (CueTrackWaveform, TheLevelsCollectedWhileWritingGiveTheWaveformOfTheWrittenFile)
{
    // Clips of the same mixed content (clipping both ways, quiet hum, lone samples) laid bar by bar
    // with silent gaps, flushed as the renderer does; the gaps leave whole groups and runs of
    // groups silent, and clips start and end inside groups and blocks.
    TemporaryUserFolders folders;
    const auto wav = folders.root().getChildFile ("track.wav");

    for (const auto length : { 1, 511, 512, 513, 1024, 40000, CueTrackWriter::blockSamples, 131073, 300000, 524287 })
    {
        CueTrackWriter writer (wav, rate, length);
        writer.collectPeaks (samplesPerPoint);
        juce::String error;
        ASSERT_TRUE (writer.open (error)) << error;

        const auto content = trackOfLength (20000);
        juce::Random random (length);

        for (juce::int64 barStart = 0; barStart < length; barStart += 9000 + random.nextInt (60000))
        {
            ASSERT_TRUE (writer.flushUpTo (barStart));
            CueClip clip;
            clip.length = 1 + random.nextInt (19999);
            clip.audio = juce::AudioBuffer<float> (1, clip.length);
            clip.audio.copyFrom (0, 0, content, 0, random.nextInt (20000 - clip.length + 1), clip.length);
            writer.mix (clip, (juce::int32) (barStart + random.nextInt (700)), 0);
        }

        ASSERT_TRUE (writer.commit (error)) << error;
        const auto peaks = writer.takePeaks();
        const auto decoded = readWavByTheFramework (wav);
        ASSERT_EQ (decoded.getNumSamples(), length);

        EXPECT_TRUE (makeCueTrackWaveform (peaks, rate) == makeCueTrackWaveform (decoded, rate, samplesPerPoint))
            << "length " << length;
    }
}
