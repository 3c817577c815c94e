#pragma once

#include "engine/HostKind.h"
#include "engine/HostPosition.h"
#include "engine/Timeline.h"

#include <optional>
#include <vector>

/** A bar start captured during a record pass, on the host's sample axis. */
struct BarBoundary
{
    juce::int64 sample = 0;
    double barStartPpq = 0.0;   ///< the host's bar-start position in quarter notes (0 when not given; never negative)
    double bpm = 120.0;
    juce::int32 num = 4;        ///< the signature the bar is believed to have
    juce::int32 den = 4;
};

/** A tempo the host reported from `sample` on. */
struct TempoEvent
{
    juce::int64 sample = 0;
    double bpm = 120.0;
};

/** A time signature the host reported from `sample` on. */
struct TimeSigEvent
{
    juce::int64 sample = 0;
    juce::int32 num = 4;
    juce::int32 den = 4;
};

/** A bar of the repaired list: its start on the pass's sample axis and its 1-based number. */
struct NumberedBar
{
    juce::int64 sample = 0;
    juce::int32 bar = 1;
    double bpm = 120.0;
    juce::int32 num = 4;
    juce::int32 den = 4;
};

/** Learns a project's bar grid while the host plays it through once (a record pass).

    With every audio block the processor hands over the host's play-head position. A pass starts
    when the transport starts at the very beginning of the project while the recorder is armed,
    notes a bar boundary whenever the host's bar start moves on by about a bar, notes every tempo
    and time-signature change, tracks how far the pass got, and ends when the transport stops.
    After the pass, `finalizeTimeline` turns what was captured into a `Timeline`.

    Threads: the recorder has no lock of its own. The audio thread feeds it and the message thread
    finalises and resets it, every access under the processor's record-pass lock. Feeding never
    allocates as long as the lists stay within the capacity `reset` reserves (see below), and never
    logs: the pass start and end lines are noted and written by `writePendingLog`, which the
    message thread calls.

    Copyable, so that the finalisation can work outside the lock: copy the recorder under the lock,
    then call `finalizeEnd`, `finalizeTimeline` and `writePendingLog` on the copy. `passNumber`
    tells whether the recorder still holds the copied pass before it is reset.
*/
class TimelineRecorder
{
public:
    /** Room reserved by `reset` so that a pass appends without allocating: about 9 hours of 4/4 at
        120 BPM, a tempo change every half beat for an hour, a signature change in every bar. A pass
        that goes beyond it keeps every event: the list grows (one allocation on the audio thread,
        doubling its room), so nothing is lost. */
    static constexpr size_t boundaryCapacity = 16384;
    static constexpr size_t tempoEventCapacity = 16384;
    static constexpr size_t timeSigEventCapacity = 4096;

    /** Returns a millisecond counter; only differences between two readings count, modulo 2^32. */
    using MillisecondClock = juce::uint32 (*)();

    /** The system's millisecond counter (`juce::Time::getMillisecondCounterHiRes`), truncated to 32 bits. */
    static juce::uint32 systemMilliseconds() noexcept;

    //==============================================================================
    /** Every field back to its idle value and the lists emptied, keeping `engineKind` and the
        clock; reserves the lists' capacity (allocates the first time: call it off the audio thread,
        as the processor does at construction). */
    void reset();

    /** One feed per audio block, on the audio thread. `sampleRate` is the host's rate. Starts a
        pass when `armed` and the transport starts at the project start; captures the position
        while a pass records and the host plays (armed or not: a running pass goes on being
        captured, only a new one needs `armed`); ends the pass when the transport stops. */
    void feedPosition (const juce::AudioPlayHead::PositionInfo& position, double sampleRate, bool armed);

    /** Starts a pass at `sample` (raised to 0 when negative) with the position's tempo and signature. */
    void startPass (juce::int64 sample, const juce::AudioPlayHead::PositionInfo& position, double sampleRate);

    /** Ends the running pass (the transport stopped): `recording` false, `passEnded` true. */
    void endPass (double sampleRate);

    /** Completes the pass's end: gives it a start boundary when it captured none, and stretches
        `maxSample` to the time the pass took by the millisecond counter. A rate of 0 or less means
        the recorder's own rate. Safe to call more than once. */
    void finalizeEnd (double sampleRate);

    /** The repaired, numbered bars and the timeline built from them; none when nothing usable was
        captured (no boundary, no positive rate, a pass of no length, or a host that never said where
        a bar is). Samples of the result start at the pass's own axis, shifted so none is negative. */
    std::optional<Timeline> finalizeTimeline (double sampleRate) const;

    /** The captured boundaries repaired and numbered from 1 (empty when none were captured). */
    std::vector<NumberedBar> repairBoundaries() const;

    /** The timeline of a repaired bar list at `sampleRate`; none for an empty list, a rate that is
        not positive or a pass of no length. */
    std::optional<Timeline> buildTimelineFromBoundaries (const std::vector<NumberedBar>& bars, double sampleRate) const;

    /** The number of captured boundaries (what the processor logs and keeps as the bar event count). */
    juce::int32 eventCount() const noexcept { return (juce::int32) boundaries.size(); }

    /** The "pass start" and "pass end" lines noted by the feed, forgotten once taken, for the caller
        to write to the debug log under category "record" (after releasing the record-pass lock).
        Builds strings: never on the audio thread. */
    juce::StringArray takePendingLogLines();

    /** Writes the lines of takePendingLogLines to the debug log at once. */
    void writePendingLog();

    /** True when a pass start or end line waits for `writePendingLog`. */
    bool hasPendingLog() const noexcept { return pendingStartLog || pendingEndLog; }

    //==============================================================================
    HostKind engineKind = HostKind::generic;  ///< set once by the processor; kept by reset
    MillisecondClock clock = &systemMilliseconds; ///< kept by reset; tests put a clock of their own here

    bool recording = false;          ///< a pass is running
    bool wasPlaying = false;         ///< the host's playing flag at the previous feed
    bool passEnded = false;          ///< a pass has ended and waits for finalisation
    bool tempoSeen = false;          ///< a tempo event has been captured in this pass
    juce::int64 startSample = 0;     ///< host sample at which the pass started (never negative)
    juce::int64 maxSample = 0;       ///< largest sample position the pass reached
    double sampleRate = 0.0;         ///< rate given with the latest capturing feed
    juce::uint32 startTimeMs = 0;    ///< millisecond counter at the pass start (0: none)
    juce::uint32 stopTimeMs = 0;     ///< millisecond counter at the pass end (0 while running)
    juce::int32 polls = 0;           ///< capturing feeds in this pass
    double lastBarStartPpq = -1.0;   ///< bar start of the latest boundary, quarter notes (< 0: none)
    double lastTempo = 0.0;          ///< tempo of the latest tempo event
    double startBpm = 120.0;         ///< tempo at the pass start
    juce::int32 startNum = 4;        ///< signature at the pass start
    juce::int32 startDen = 4;
    std::vector<BarBoundary> boundaries;     ///< in capture order
    std::vector<TempoEvent> tempoEvents;     ///< in capture order
    std::vector<TimeSigEvent> timeSigEvents; ///< in capture order

    /** Counts the passes started since construction (wraps), so a copy can be matched to the pass
        the recorder still holds. Kept by reset. */
    juce::uint32 passNumber = 0;

    /** The host gave a bar-start or a quarter-note position in this pass; without either nothing
        tells where a bar is, and the pass yields no timeline. */
    bool barPositionSeen = false;

private:
    void capture (const HostPositionFields& fields, juce::int64 sample, bool sampleKnown, double rate);
    void captureBoundary (const HostPositionFields& fields, juce::int64 sample);
    void captureTempo (const HostPositionFields& fields, juce::int64 sample);
    void captureTimeSignature (const HostPositionFields& fields, juce::int64 sample);
    BarBoundary boundaryFromPosition (const HostPositionFields& fields, juce::int64 sample, double barStartPpq) const;
    std::optional<double> barStartOf (const HostPositionFields& fields) const;
    juce::uint32 now() const noexcept;

    // Bar length, in quarter notes, the host's signature gave when the latest boundary was noted;
    // used to place bar starts for hosts that give a quarter-note position but no bar start.
    double lastBarLengthQuarters = 4.0;

    // What the "pass start" and "pass end" lines say, noted on the audio thread.
    bool pendingStartLog = false;
    bool pendingEndLog = false;
    juce::int64 loggedStartSample = 0;
    double loggedStartRate = 0.0;
    juce::int32 loggedBoundaries = 0;
    juce::int64 loggedMaxSample = 0;
    juce::int32 loggedPolls = 0;
};
