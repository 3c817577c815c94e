#pragma once

#include "engine/HostPosition.h"

#include <optional>

/** What the bar counter reads from one position. */
struct BarCounterReading
{
    juce::int32 bar = 1;              ///< 1-based bar number
    bool nearBarStart = false;        ///< within a tenth of a beat after the bar's start
    double barLengthQuarters = 4.0;   ///< num × 4 / den of the position's signature
};

/** Counts bars from the host's bar-start positions (quarter notes). It follows the host's bar count
    whenever the host gives one, and otherwise counts the bar starts it meets itself; a jump back
    by more than a quarter of a quarter note starts the count afresh.

    A plain value with no allocation: the processor updates its own counter on the audio thread.
*/
struct BarCounter
{
    double lastBarStartPpq = -1.0;   ///< bar-start position seen at the previous update (< 0: none)
    double lastPpq = -1.0;           ///< quarter-note position at the previous update (< 0: none)
    juce::int32 bar = 0;
    bool hasBar = false;
    bool nearBarStart = false;

    void reset() noexcept { *this = BarCounter(); }

    /** Takes one position. No reading, and no change, unless it gives the quarter-note position,
        the bar-start position and a time signature; no reading either until a bar is known. */
    std::optional<BarCounterReading> update (const juce::AudioPlayHead::PositionInfo& position) noexcept;

private:
    void checkBackwardJump (double ppq) noexcept;
    void advanceBar (const std::optional<juce::int64>& hostBarCount) noexcept;
};
