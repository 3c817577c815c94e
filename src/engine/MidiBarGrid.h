#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A time signature read from a MIDI file, in force from `tick` (file ticks) on. `den` is the
    note value of a beat (4 = quarter note). */
struct MidiTimeSigPoint
{
    juce::int64 tick = 0;
    juce::int32 num = 4;
    juce::int32 den = 4;
};

/** The signature in force at `tick`: the last point of `sortedMap` (ascending by tick; of points
    on one tick the last one) whose tick is at or before `tick`. Before the first point: when bar 1
    starts after tick 0 (`anchorTick` > 0), the signature in force at bar 1 (4/4 when none is);
    otherwise 4/4. Any thread. */
MidiTimeSigPoint timeSigAtTick (const std::vector<MidiTimeSigPoint>& sortedMap, juce::int64 anchorTick, juce::int64 tick);

/** The length of a bar of this signature in file ticks: num × ppq × 4 / den, truncated; 0 when
    ppq, num or den is below 1. `ppq` is a file's ticks per quarter note (1 to 32767). */
juce::int64 ticksPerBar (const MidiTimeSigPoint& signature, juce::int64 ppq);

//==============================================================================
/** The bars of a MIDI file in file ticks.

    Bar 1 starts at the anchor tick (tick 0 when the anchor is 0). Bars from bar 1 on take their
    length from the signature in force at their own start, so a signature in the middle of a bar
    changes bar lengths from the next bar on. Bars before bar 1 (0, -1, ...) are counted back from
    the anchor, each as long as the signature in force just before its end says. A bar of length 0
    ends the walk in its direction: it is the last bar that way.

    Every bar start is worked out once, when the grid is made, so that each question afterwards costs
    a binary search instead of a walk over all earlier bars. The grid covers the bars from the one
    that holds tick 0 up to the first bar that starts after `lastTick`; questions about ticks from 0
    to `lastTick` and about the bars of that range (and one bar beyond it) are answered.

    Bar numbers are 1-based, with 0 and negative numbers for the bars before bar 1. A plain value;
    any thread.
*/
class MidiBarGrid
{
public:
    /** `sortedTimeSigs` ascending by tick (stably sorted); `ppq` the file's ticks per quarter note;
        at most `maximumBars` bars from tick 0 to `lastTick` are worked out (exceedsBarLimit tells
        when there would be more, and the grid is then incomplete). */
    MidiBarGrid (juce::int64 anchorTick,
                 juce::int64 ppq,
                 std::vector<MidiTimeSigPoint> sortedTimeSigs,
                 juce::int64 lastTick,
                 juce::int64 maximumBars);

    /** True when the file holds more bars than the limit allowed; the answers are then incomplete. */
    bool exceedsBarLimit() const noexcept { return tooManyBars; }

    MidiTimeSigPoint timeSigAtTick (juce::int64 tick) const;

    /** The bar that holds `tick`. Tick 0 with the anchor at 0 is bar 1.

        For a run of ascending ticks pass the same `hint` (starting at 0) to every call: the search
        then steps on from the last bar found, so the whole run costs time in step with its length. */
    juce::int32 barIndexAtTick (juce::int64 tick, size_t* hint = nullptr) const;

    /** The first tick of a bar; bars before bar 1 that would start before tick 0 start at 0. */
    juce::int64 barStartTick (juce::int32 bar) const;

    /** Quarter notes from the start of the tick's bar, counted from 1.0 (a tick 240 ticks into its bar
        at 480 ppq gives 1.5). `hint` as for barIndexAtTick. */
    double beatInBarAtTick (juce::int64 tick, size_t* hint = nullptr) const;

private:
    juce::int64 anchor = 0;
    juce::int64 ticksPerQuarter = 0;
    std::vector<MidiTimeSigPoint> timeSigs;

    // forwardStarts[i] is the start of bar i + 1, strictly ascending; it ends with the first start
    // after the last tick, or with the bar whose length is 0.
    std::vector<juce::int64> forwardStarts;

    // backwardStarts[i] is the start of bar -i (bar 0 first), strictly descending and not raised to
    // 0; it ends with the first start at or before tick 0, or before a bar whose length is 0.
    std::vector<juce::int64> backwardStarts;

    bool tooManyBars = false;
};
