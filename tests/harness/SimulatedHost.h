#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <vector>

/** Which play-head fields the simulated host gives; any of them may be withheld, as real hosts do. */
namespace HostFields
{
    enum : unsigned
    {
        timeInSamples   = 1u << 0,
        timeInSeconds   = 1u << 1,
        ppqPosition     = 1u << 2,
        ppqOfLastBarStart = 1u << 3,
        barCount        = 1u << 4,
        bpm             = 1u << 5,
        timeSignature   = 1u << 6,
        all             = 0x7fu
    };
}

/** A project's tempo and meter map as a host knows it, for positions at any sample.
    Tempo points are in quarter notes (ppq, 0 = project start); meter changes start on bars
    (1-based). Sample 0 is the start of bar 1. */
class SimulatedTransport
{
public:
    struct TempoPoint { double ppq = 0.0; double bpm = 120.0; };
    struct MeterChange { int bar = 1; int num = 4; int den = 4; };

    SimulatedTransport (double sampleRate, std::vector<TempoPoint> tempoPoints, std::vector<MeterChange> meterChanges);

    /** A steady tempo and meter. */
    static SimulatedTransport steady (double sampleRate, double bpm, int num = 4, int den = 4);

    double getSampleRate() const noexcept { return sampleRate; }

    double ppqOfBar (int bar) const;                 ///< quarter notes at the start of a 1-based bar
    double secondsAtPpq (double ppq) const;
    double ppqAtSeconds (double seconds) const;
    juce::int64 sampleOfBar (int bar) const;         ///< first sample of a 1-based bar (rounded)
    double exactSampleOfBar (int bar) const;         ///< the same, unrounded
    int barAtPpq (double ppq) const;                 ///< 1-based bar containing the position
    double bpmAtPpq (double ppq) const;
    MeterChange meterOfBar (int bar) const;

    /** The position a host would report for a block starting at this sample. The bar count is
        given as JUCE's LV2 wrapper gives it, counting the first bar as 0; the
        processor reads it so only under LV2. For a host that counts from 1 (Pro Tools), use
        positionCountingFromOne (harness/PlaybackProject.h) or withhold the field. */
    juce::AudioPlayHead::PositionInfo positionAt (juce::int64 sample, bool playing, unsigned fields = HostFields::all) const;

private:
    double sampleRate;
    std::vector<TempoPoint> tempo;
    std::vector<MeterChange> meters;
};

/** The order in which playback visits the project's sample axis: spans played one after another,
    so a cycle or a relocation is a jump from the end of one span to the start of the next.
    "Played" samples count the time the transport has run, as a wall clock would. */
class TransportPath
{
public:
    struct Span { juce::int64 start = 0; juce::int64 length = 0; };

    explicit TransportPath (std::vector<Span> spans);

    /** Plain playback of `length` samples from `start`. */
    static TransportPath straight (juce::int64 start, juce::int64 length);

    /** Plays from `fromBar` up to the start of `cycleEndBar`, jumps back to `cycleStartBar`
        `repeats` times (each but the last played up to `cycleEndBar` again), and after the last
        jump plays on through `cycleEndBar` up to the start of `untilBar`. Bars are 1-based. */
    static TransportPath cycle (const SimulatedTransport& transport, int fromBar, int cycleStartBar, int cycleEndBar,
                                int repeats, int untilBar);

    juce::int64 playedLength() const noexcept;

    /** The project sample reached after `played` samples of playback (the end of the last span
        once the path is over). */
    juce::int64 projectSampleAt (juce::int64 played) const noexcept;

    const std::vector<Span>& getSpans() const noexcept { return spans; }

private:
    std::vector<Span> spans;
};

/** A play head whose answer the simulated host sets before each block. */
class SimulatedPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return current; }
    void set (juce::Optional<PositionInfo> position) { current = position; }

private:
    juce::Optional<PositionInfo> current;
};

/** Stands in for a DAW: prepares the processor and calls processBlock from an audio thread of its
    own, block after block, with the positions a script gives. */
class SimulatedHost
{
public:
    /** Position of block n (nullopt: the play head gives no position). */
    using PositionScript = std::function<std::optional<juce::AudioPlayHead::PositionInfo> (juce::int64 blockIndex)>;

    /** Receives every output block, on the audio thread. */
    using BlockSink = std::function<void (juce::int64 blockIndex, const juce::AudioBuffer<float>& output)>;

    SimulatedHost (juce::AudioProcessor& processor, double sampleRate, int blockSize, int outputChannels = 2);
    ~SimulatedHost();

    /** Plays `numBlocks` blocks on the host's audio thread and returns when they are done. */
    void play (juce::int64 numBlocks, PositionScript script, BlockSink sink = {});

    /** Plays the transport from `startSample` for `numBlocks` consecutive blocks with the given fields. */
    void playTransport (const SimulatedTransport& transport, juce::int64 startSample, juce::int64 numBlocks,
                        bool playing = true, unsigned fields = HostFields::all, BlockSink sink = {});

    int getBlockSize() const noexcept { return blockSize; }

    /** Heap allocations made inside processBlock so far (on the host's audio thread). */
    std::size_t getProcessBlockAllocations() const noexcept { return processBlockAllocations.load(); }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    juce::AudioProcessor& processor;
    double sampleRate;
    int blockSize, outputChannels;
    SimulatedPlayHead playHead;
    std::atomic<std::size_t> processBlockAllocations { 0 };
};
