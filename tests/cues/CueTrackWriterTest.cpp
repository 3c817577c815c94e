/*
 * Tests the writer that streams a mono cue track to a hidden temporary file in the target's folder
 * and replaces the target only on commit. Each test builds a writer from a target, sample rate and
 * total length, then calls open, mix and flushUpTo in timeline order, and commit. It then compares
 * the bytes against a buffer written whole with writeMonoWav. Other tests check that the previous
 * track is untouched when a size limit, a bad path or running out of descriptors makes a step
 * fail. Helpers read files back as raw bytes or as 16-bit samples past the header.
 */
#include "cues/CueTrackWriter.h"

#include "harness/MonoWavFile.h"
#include "harness/ScopedFileSizeLimit.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <random>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
    // Draws length samples uniformly from [-amplitude, amplitude) with the caller's generator, so
    // the same seed always yields the same clip; length is set to match the buffer.
    CueClip randomClip (std::mt19937& random, int length, float amplitude = 0.6f)
    {
        std::uniform_real_distribution<float> sample (-amplitude, amplitude);
        CueClip clip;
        clip.audio.setSize (1, length);

        for (int i = 0; i < length; ++i)
            clip.audio.setSample (0, i, sample (random));

        clip.length = length;
        return clip;
    }

    // Reads the whole file into memory so two tracks can be compared byte for byte.
    juce::MemoryBlock contentsOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    // Treats everything after the 104-byte header as 16-bit samples, so a track of total samples
    // yields exactly total entries; an odd trailing byte is dropped by the division.
    std::vector<juce::int16> samplesOf (const juce::File& file)
    {
        const auto data = contentsOf (file);
        const auto headerBytes = 104;
        std::vector<juce::int16> samples ((data.getSize() - headerBytes) / 2);
        std::memcpy (samples.data(), static_cast<const char*> (data.getData()) + headerBytes, samples.size() * 2);
        return samples;
    }

    // Lists plain files directly in the folder; these flags do not exclude hidden files, so the
    // writer's hidden temporary file is counted too.
    juce::Array<juce::File> filesIn (const juce::File& folder)
    {
        return folder.findChildFiles (juce::File::findFiles, false, "*");
    }

    // Each test gets fresh user folders; the target's folder is not created here, so a writer
    // opened without writeOldTrack must make it itself.
    struct CueTrackWriterTest : ::testing::Test
    {
        TemporaryUserFolders folders;
        juce::File folder = folders.documents().getChildFile ("Cuewright/Cuewrigth_Cue_1");
        juce::File target = folder.getChildFile ("Cuewrigth_cue_1.wav");

        // Puts a previous 200000-sample track at the target from a fixed seed, which later tests
        // compare against to show a failed or abandoned write left it unchanged.
        void writeOldTrack()
        {
            folder.createDirectory();
            juce::AudioBuffer<float> old (1, 200000);
            std::mt19937 random (7);
            old.copyFrom (0, 0, randomClip (random, 200000).audio, 0, 0, 200000);
            ASSERT_TRUE (writeMonoWav (target, old, 48000.0));
        }
    };
} // namespace

TEST_F (CueTrackWriterTest, AStreamedTrackIsByteIdenticalToWritingTheWholeMixedBuffer)
{
    // Bars of uneven length with clips that overlap, cross block boundaries, run past the end and
    // leave silent stretches longer than a block; flushed bar by bar as the renderer does.
    constexpr juce::int64 total = 5 * CueTrackWriter::blockSamples + 1234;
    std::mt19937 random (42);
    std::uniform_int_distribution<int> clipLength (1, 20000);

    juce::AudioBuffer<float> whole (1, (int) total);
    whole.clear();
    CueTrackWriter writer (target, 44100.0, total);
    juce::String error;
    ASSERT_TRUE (writer.open (error)) << error;

    // Bar starts grow unevenly: 300, then 300 + 7000 + 300 = 7600, then 7600 + 7000 + 7600 =
    // 22200, and so on; the loop runs up to 5000 samples past total so the last clips fall beyond
    // the end.
    for (juce::int64 barStart = 300; barStart < total + 5000; barStart += 7000 + (barStart % 50000))
    {
        // Everything before barStart is flushed first, and every clip below starts at or after
        // barStart, the same order the renderer uses.
        ASSERT_TRUE (writer.flushUpTo (barStart));

        for (int atom = 0; atom < 3; ++atom)
        {
            const auto clip = randomClip (random, clipLength (random));
            const auto start = (juce::int32) (barStart + atom * 2500);
            // The middle clip passes a count of 0, which the loud-clip test shows mixes the whole
            // clip; the others pass half the clip length.
            const auto count = (juce::int32) (atom == 1 ? 0 : clip.length / 2);
            // The same mix goes into the in-memory buffer that is written whole as the reference
            // at the end.
            mixClip (whole, clip, start, count);
            writer.mix (clip, start, count);
        }
    }

    ASSERT_TRUE (writer.commit (error)) << error;

    const auto reference = folders.root().getChildFile ("reference.wav");
    ASSERT_TRUE (writeMonoWav (reference, whole, 44100.0));
    // Byte equality means the streamed header, sample conversion and clamping all match
    // writeMonoWav for the same mixed buffer.
    EXPECT_TRUE (contentsOf (target) == contentsOf (reference));
    // Holds the writer to at most two blocks of float samples in memory at once, however long the
    // track is.
    EXPECT_LE (writer.peakBlockBytes(), 2 * CueTrackWriter::blockSamples * sizeof (float));
    EXPECT_EQ (filesIn (folder).size(), 1) << "no temporary file is left";
}

TEST_F (CueTrackWriterTest, TheWavIsSixteenBitMonoAtTheTimelineRateAndExactlyAsLong)
{
    // An odd length with nothing mixed checks that the header records the exact length and that
    // unmixed samples are silence.
    const auto total = 123457;
    CueTrackWriter writer (target, 48000.0, total);
    juce::String error;
    ASSERT_TRUE (writer.open (error));
    ASSERT_TRUE (writer.commit (error));

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (target.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_EQ (reader->lengthInSamples, total);

    const auto samples = samplesOf (target);
    // Since samplesOf skips 104 bytes, this count also pins the header to exactly that size.
    EXPECT_EQ ((int) samples.size(), total);
    EXPECT_TRUE (std::all_of (samples.begin(), samples.end(), [] (auto s) { return s == 0; }));
}

TEST_F (CueTrackWriterTest, OverlappingLoudClipsClipAtFullScale)
{
    CueTrackWriter writer (target, 48000.0, 100);
    juce::String error;
    ASSERT_TRUE (writer.open (error));

    CueClip loud;
    loud.audio.setSize (1, 10);
    loud.audio.clear();
    juce::FloatVectorOperations::fill (loud.audio.getWritePointer (0), 0.8f, 5);
    juce::FloatVectorOperations::fill (loud.audio.getWritePointer (0, 5), -0.8f, 5);
    loud.length = 10;

    // Two copies at 20 overlap: with the 0.9 gain named below, 2 x 0.9 x 0.8 = 1.44 exceeds full
    // scale, so samples 20 to 24 clamp to 32767 and 25 to 29 to -32768; the single copy at 50
    // gives 0.72 x 32767 = 23592.24, truncated to 23592.
    writer.mix (loud, 20, 0);
    writer.mix (loud, 20, 0);
    writer.mix (loud, 50, 0);
    ASSERT_TRUE (writer.commit (error));

    const auto samples = samplesOf (target);
    EXPECT_EQ (samples[20], 32767);
    EXPECT_EQ (samples[29], -32768);
    EXPECT_EQ (samples[50], (juce::int16) (0.72 * 32767.0)) << "one clip at 0.9 x 0.8 is not clipped";
    EXPECT_EQ (samples[19], 0);
}

TEST_F (CueTrackWriterTest, AFullDiskLeavesThePreviousTrackByteIdenticalAndFails)
{
    writeOldTrack();
    const auto before = contentsOf (target);

    // Both totals need more than the 300000-byte limit: 104 + 2 x 400000 = 800104 and 104 + 2 x
    // 250000 = 500104 bytes.
    for (const auto total : { juce::int64 (400000), juce::int64 (250000) })
    {
        CueTrackWriter writer (target, 48000.0, total);
        juce::String error;
        {
            // The limit lives in an inner scope so it is lifted before the writer is destroyed and
            // before the target is read back.
            ScopedFileSizeLimit limit (300000); // the track needs 104 + 2 x total bytes
            ASSERT_TRUE (writer.open (error));

            std::mt19937 random (3);
            writer.mix (randomClip (random, 1000), 1000, 0);

            // flushUpTo takes no error string, so the expected message can only come from commit:
            // flushing past the limit must still report success and the failure must show at
            // commit.
            const auto ok = writer.flushUpTo (total) && writer.commit (error);
            EXPECT_FALSE (ok) << total;
            EXPECT_EQ (error, "Cannot create output file");
        }
    }

    EXPECT_TRUE (contentsOf (target) == before);
    EXPECT_EQ (filesIn (folder).size(), 1) << "the partial temporary file is gone";
}

TEST_F (CueTrackWriterTest, AFullDiskWhileOnlyTheHeaderIsWrittenStillFails)
{
    writeOldTrack();
    const auto before = contentsOf (target);

    // 50 bytes is less than the 104-byte header, so even the header cannot be written; whichever
    // of open or commit fails must leave a message.
    ScopedFileSizeLimit limit (50);
    CueTrackWriter writer (target, 48000.0, 1000);
    juce::String error;
    const auto ok = writer.open (error) && writer.commit (error);

    EXPECT_FALSE (ok);
    EXPECT_FALSE (error.isEmpty());
    EXPECT_TRUE (contentsOf (target) == before);
}

TEST_F (CueTrackWriterTest, AWriterDroppedBeforeCommitLeavesThePreviousTrack)
{
    writeOldTrack();
    const auto before = contentsOf (target);
    {
        CueTrackWriter writer (target, 48000.0, 500000);
        juce::String error;
        ASSERT_TRUE (writer.open (error));
        // Flushes 300000 of 500000 samples so a partial temporary file exists when the writer goes
        // out of scope.
        ASSERT_TRUE (writer.flushUpTo (300000));
        EXPECT_TRUE (writer.temporaryFile().existsAsFile());
        EXPECT_TRUE (writer.temporaryFile().isHidden());
    }

    // Destroying the writer without commit removed its temporary file and left the old track as it
    // was.
    EXPECT_TRUE (contentsOf (target) == before);
    EXPECT_EQ (filesIn (folder).size(), 1);
}

TEST_F (CueTrackWriterTest, ATrackIsWrittenIntoAMissingFolderButNeverToANamelessPath)
{
    {
        // The fixture has not created the folder, so this open must create it.
        CueTrackWriter writer (target, 48000.0, 10);
        juce::String error;
        ASSERT_TRUE (writer.open (error));
        ASSERT_TRUE (writer.commit (error));
        EXPECT_TRUE (target.existsAsFile());
    }

    // An empty path and the folder itself, which now exists as a directory, are both refused by
    // open with the same message.
    for (const auto& nowhere : { juce::File(), folder })
    {
        CueTrackWriter writer (nowhere, 48000.0, 10);
        juce::String error;
        EXPECT_FALSE (writer.open (error));
        EXPECT_EQ (error, "Cannot create output file");
    }
}

TEST_F (CueTrackWriterTest, ATemporaryFileThatCannotBeReadBackFailsTheCommit)
{
    // Clearing the session could delete the file between its size check and the read-back, and
    // the reopened stream was used without a check. The same happens, deterministically, when the
    // process has no file descriptor left for the read-back.
    writeOldTrack();
    const auto before = contentsOf (target);

    // Opening and closing /dev/null reveals the number the next open in this process will get.
    const auto lowestFree = ::open ("/dev/null", O_RDONLY);
    ASSERT_GE (lowestFree, 0);
    ::close (lowestFree);

    CueTrackWriter writer (target, 48000.0, 1000);
    juce::String error;
    ASSERT_TRUE (writer.open (error)) << error;
    ASSERT_TRUE (writer.flushUpTo (1000));

    // The writer's own descriptor is the lowest free one: once it is closed, nothing can be opened.
    rlimit saved {};
    ASSERT_EQ (::getrlimit (RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    // Descriptors at or above the soft limit cannot be opened: with lowestFree at 5 only 0 to 4
    // are allowed, and all of those are in use once the writer's descriptor is closed.
    tight.rlim_cur = (rlim_t) lowestFree;
    ASSERT_EQ (::setrlimit (RLIMIT_NOFILE, &tight), 0);

    // The limit is restored right after commit and before any assertion, so gtest and the later
    // file reads can open descriptors again.
    const auto committed = writer.commit (error);
    ::setrlimit (RLIMIT_NOFILE, &saved);

    EXPECT_FALSE (committed);
    EXPECT_EQ (error, "Cannot create output file");
    EXPECT_TRUE (contentsOf (target) == before);
}
