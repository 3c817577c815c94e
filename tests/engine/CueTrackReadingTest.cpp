// Reading a rendered cue track straight from its data chunk gives the framework reader's samples,
// exactly; any other kind of WAV is left to the framework reader.

#include "engine/CueTrackReading.h"
#include "harness/MonoWavFile.h"
#include "harness/TemporaryUserFolders.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
    constexpr double rate = 48000.0;

    // Every 5000 samples, 40 samples alternate at ±1.5, beyond full scale, so writing clips them.
    // The rest is random within ±0.8, seeded by the length so each length repeats exactly.
    juce::AudioBuffer<float> trackOfLength (int length)
    {
        juce::AudioBuffer<float> track (1, length);
        juce::Random random (length);

        for (int i = 0; i < length; ++i)
            track.setSample (0, i, i % 5000 < 40 ? (i % 2 == 0 ? 1.5f : -1.5f) : (random.nextFloat() * 2.0f - 1.0f) * 0.8f);

        return track;
    }
} // namespace

// Lengths run from 1 and 2 up to either side of 1 << 20 and past it. memcmp checks that the float
// bits are identical, not just close.
TEST (CueTrackReading, GivesTheFrameworkReadersSamplesExactly)
{
    TemporaryUserFolders folders;
    const auto wav = folders.root().getChildFile ("track.wav");

    for (const auto length : { 1, 2, 1000, (1 << 20) - 1, 1 << 20, (1 << 20) + 3, 2500000 })
    {
        ASSERT_TRUE (writeMonoWav (wav, trackOfLength (length), rate));
        const auto expected = readWavByTheFramework (wav);
        ASSERT_EQ (expected.getNumSamples(), length);

        juce::AudioBuffer<float> track (1, length);
        ASSERT_TRUE (readSixteenBitMonoTrack (wav, track)) << "length " << length;

        EXPECT_EQ (std::memcmp (track.getReadPointer (0), expected.getReadPointer (0), (size_t) length * sizeof (float)), 0)
            << "length " << length;
    }
}

// Only a 16-bit mono file whose header length equals the buffer's length is read. Every other case
// returns false so the caller can fall back.
TEST (CueTrackReading, LeavesEveryOtherFileToTheFrameworkReader)
{
    TemporaryUserFolders folders;
    const auto wav = folders.root().getChildFile ("track.wav");
    juce::AudioBuffer<float> track (1, 1000);

    for (const auto bits : { 24, 32 })
    {
        ASSERT_TRUE (writeMonoWav (wav, trackOfLength (1000), rate, bits));
        // 24-bit and 32-bit data are refused even though the file is otherwise well formed.
        EXPECT_FALSE (readSixteenBitMonoTrack (wav, track)) << bits << " bits";
    }

    // Shorter than asked for: the header's length is what counts, not the buffer's.
    ASSERT_TRUE (writeMonoWav (wav, trackOfLength (999), rate));
    EXPECT_FALSE (readSixteenBitMonoTrack (wav, track));

    // Cut off inside the data.
    ASSERT_TRUE (writeMonoWav (wav, trackOfLength (1000), rate));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (wav.loadFileAsData (bytes));
    // Dropping the last 100 bytes leaves 50 16-bit samples fewer than the header announces.
    ASSERT_TRUE (wav.replaceWithData (bytes.getData(), bytes.getSize() - 100));
    EXPECT_FALSE (readSixteenBitMonoTrack (wav, track));

    ASSERT_TRUE (wav.replaceWithText ("not a wav at all"));
    EXPECT_FALSE (readSixteenBitMonoTrack (wav, track));
    EXPECT_FALSE (readSixteenBitMonoTrack (folders.root().getChildFile ("missing.wav"), track));

    juce::AudioBuffer<float> stereo (2, 1000);
    ASSERT_TRUE (writeMonoWav (wav, trackOfLength (1000), rate));
    // The file is valid and mono, but a two-channel buffer is refused.
    EXPECT_FALSE (readSixteenBitMonoTrack (wav, stereo));
}
