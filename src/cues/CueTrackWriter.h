#pragma once

#include "cues/CuePlacement.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

/** The levels of a written cue track: for every whole group of `samplesPerGroup` samples (from
    the track's start), the lowest and highest 16-bit sample that went into the file. A last,
    partial group has none. */
struct CueTrackPeaks
{
    int samplesPerGroup = 0;
    juce::int64 totalSamples = 0;
    std::vector<std::int16_t> lows, highs; // one each per whole group
};

/** Writes a cue track as a 16-bit mono WAV while it is being mixed, without holding the whole
    track in memory.

    Clips are mixed into blocks that are only allocated where a clip sounds; once the caller
    promises that nothing more will be mixed before a sample (`flushUpTo`), everything before it is
    written out and its blocks are recycled. Silence between clips is written without ever being
    held as floats. The samples that reach the file are exactly those that mixing the whole track
    into one float buffer with mixClip and writing it in one call would give.

    The WAV goes to a hidden temporary file beside the target ("." + name + "_temp" + hex + ".wav")
    and replaces the target only in `commit`, after every write succeeded and the finished file
    has been read back: a full disk, an abort or a crash leaves the previous track as it was. While
    it exists the temporary file is listed as being written (isBeingWritten), so that clearing the
    cue folder does not pull it from under the render; every stream opened on it is checked.

    One thread at a time (the generation thread). Not for the audio thread.
*/
class CueTrackWriter
{
public:
    /** `totalSamples` is the track's exact length; `sampleRate` goes into the WAV header. */
    CueTrackWriter (const juce::File& target, double sampleRate, juce::int64 totalSamples);

    /** Discards the temporary file unless `commit` succeeded. */
    ~CueTrackWriter();

    /** Creates the temporary file and the WAV writer. On failure `error` holds
        textCannotCreateOutputFile or textCannotCreateAudioWriter, and the target is untouched. */
    bool open (juce::String& error);

    /** mixClip onto the track: adds 0.9 × the clip's first `count` samples from `start` on (the
        whole clip when `count` is below 1 or beyond it; nothing past the track's end). `start` must
        not lie before the last flushUpTo. */
    void mix (const CueClip& clip, juce::int32 start, juce::int32 count);

    /** Writes every sample before `sample` (clamped to the track); nothing more may be mixed
        there. Returns false once a write has failed. */
    bool flushUpTo (juce::int64 sample);

    /** Writes the rest, completes the header, checks the file and renames it over the target.
        On failure `error` holds textCannotCreateOutputFile and the target is untouched. */
    bool commit (juce::String& error);

    /** Collects the track's levels in groups of `samplesPerGroup` samples (at least 1) while it is
        written; call before open. */
    void collectPeaks (int samplesPerGroup);

    /** The levels collected so far (complete after a successful commit), handed over. */
    CueTrackPeaks takePeaks();

    /** The most bytes of mixing blocks held at once so far (a measure for tests and benchmarks). */
    size_t peakBlockBytes() const noexcept { return peakBlocks * blockSamples * sizeof (float); }

    juce::File temporaryFile() const { return temporary != nullptr ? temporary->getFile() : juce::File(); }

    /** True while some writer of this process writes `file` as its temporary file: from just
        before open creates it until the writer has renamed or removed it. Clearing a cue folder
        leaves such a file alone. Any thread. */
    static bool isBeingWritten (const juce::File& file);

    static constexpr int blockSamples = 1 << 15;

private:
    using Block = std::unique_ptr<float[]>;

    float* blockFor (juce::int64 blockIndex);
    bool writeSilence (juce::int64 numSamples);
    bool writeFloats (const float* samples, int numSamples);
    bool verifyTemporaryFile() const;
    void addToPeaks (const int* samples, juce::int64 numSamples);
    void unlistTemporary();

    juce::File target;
    double sampleRate;
    juce::int64 totalSamples;

    std::unique_ptr<juce::TemporaryFile> temporary;
    juce::String registeredTemporary;         // the path listed by isBeingWritten, empty when none
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::FileOutputStream* stream = nullptr; // owned by writer
    juce::int64 expectedFileSize = 0;

    std::map<juce::int64, Block> blocks;      // block index -> samples, only where clips sound
    std::vector<Block> spareBlocks;
    std::vector<int> silence;                 // one block of zero samples in the writer's format
    size_t peakBlocks = 0;

    std::vector<int> converted;               // one block of floats in the writer's format
    CueTrackPeaks peaks;                      // collected when peaks.samplesPerGroup > 0
    int inGroup = 0;                          // samples of the current group seen so far
    std::int16_t groupLow = 0, groupHigh = 0;

    juce::int64 written = 0;                  // samples already handed to the writer
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE (CueTrackWriter)
};
