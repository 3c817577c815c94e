#pragma once

#include "engine/TimelineRecorder.h"

#include <optional>
#include <vector>

/** Repair of the bar boundaries a record pass captured, and the timeline built from them.

    Hosts report bar starts late, twice, or not at all for some blocks, and report signature
    changes a little before or after the bar they belong to. The steps below retag signatures
    from bar spacing, merge duplicates, insert bars around signature changes and fill gaps. They
    know bars of 2, 4 and 6 quarter notes by their spacing; other lengths come only from the
    signatures the host reported.

    Pure computations on a copy of the recorder's captured data (its `sampleRate`, `startSample`,
    `maxSample`, `startBpm`, `tempoEvents` and `timeSigEvents`): any thread, but they allocate, so
    never the audio thread. All positions are samples on the pass's own axis; lengths are rounded
    to whole samples. Every loop ends for any input: a tempo, rate or bar length of 0 inserts no bar,
    and no step makes the list longer than `maximumRepairedBars`.
*/

/** The repaired list never grows past this many bars (or the captured count, when larger). */
constexpr size_t maximumRepairedBars = 65536;

/** 6/4 for 5.5 quarter notes or more, 4/4 from 3.5, 2/4 from 1.5; none below (keep the signature). */
std::optional<BarSignature> signatureFromQuarters (double quarters) noexcept;

/** Samples in a bar of n/d at `bpm` quarter notes per minute and `sampleRate`, rounded; 0 when the
    tempo or the rate is not a positive finite number. */
juce::int64 barLengthSamples (juce::int32 num, juce::int32 den, double bpm, double sampleRate) noexcept;

/** Which bar of 2, 4 or 6 quarter notes at `bpm` a gap of `gapSamples` is closest to (relative
    error at most 0.18; the smaller one on a tie); 0 when none qualifies or an input is not positive. */
int nearestBarQuarters (juce::int64 gapSamples, double sampleRate, double bpm) noexcept;

/** True when `b` follows `a` much sooner than the bar-start step between them says it should:
    the step guesses 2/4, 4/4 or 6/4, and the gap is below 58 % of that bar at a's tempo (118 % when
    the step is more than 6.5 quarter notes, i.e. a bar went unreported). */
bool isGapTooShort (const BarBoundary& a, const BarBoundary& b, double sampleRate) noexcept;

/** The tempo of the last tempo event at or before `sample`, in capture order; none before the first. */
std::optional<double> tempoAtSample (const std::vector<TempoEvent>& events, juce::int64 sample) noexcept;

/** The signature of the last signature event at or before `sample`; none before the first. */
std::optional<TimeSigEvent> signatureAtSample (const std::vector<TimeSigEvent>& events, juce::int64 sample) noexcept;

/** The last signature event at or before `sample` + `window`, provided it lies within `window` of `sample`. */
std::optional<TimeSigEvent> findTimeSigEventNear (const std::vector<TimeSigEvent>& events, juce::int64 sample, juce::int64 window) noexcept;

//==============================================================================
/** Retags signatures from the spacing of neighbouring boundaries and snaps them to host signature
    events within 50 ms. Keeps the list's length and order. */
void cleanBoundaries (std::vector<BarBoundary>& bars, const TimelineRecorder& pass);

/** For every signature change after the pass's first, adds the bar it starts and regrids the bars
    after it when the change came early or made bars longer. */
void insertSignatureChangeBoundaries (std::vector<BarBoundary>& bars, const TimelineRecorder& pass);

/** Sorted by sample, with duplicates of a bar start, bar starts that went backwards and boundaries
    that follow too soon dropped; a boundary followed by a longer step takes the signature of it. */
std::vector<BarBoundary> mergeBoundaries (std::vector<BarBoundary> bars, const TimelineRecorder& pass);

/** Sorted by sample, with a bar inserted wherever the next boundary is more than 1.35 bars away
    (except where a signature change makes bars longer). */
void fillBoundaryGaps (std::vector<BarBoundary>& bars, const TimelineRecorder& pass);

/** Tempo and signature of the bars on one side of a signature change. */
struct BarMeter
{
    double bpm = 120.0;
    juce::int32 num = 4;
    juce::int32 den = 4;
};

/** Lays a grid of `newMeter` bars from `reference` on, dropping the boundaries that do not fit it. */
void regridAfterSignatureChange (std::vector<BarBoundary>& bars, const BarBoundary& reference,
                                 BarMeter oldMeter, BarMeter newMeter, const TimelineRecorder& pass);

/** The pass's boundaries cleaned, completed, merged and numbered from 1 (empty when none). */
std::vector<NumberedBar> repairBoundaries (const TimelineRecorder& pass);

/** The timeline of a repaired bar list: bar starts shifted so none is negative, a tempo per bar
    from the tempo events (or from the bar's measured length when none lies in it), and the tempo
    and signature changes on bar starts. None for an empty list, a rate that is not positive or a
    pass of no length (`maxSample` ≤ `startSample`). */
std::optional<Timeline> buildTimelineFromBoundaries (const std::vector<NumberedBar>& bars, double sampleRate,
                                                     const TimelineRecorder& pass);
