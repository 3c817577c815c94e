/*
 * Keeps a 1-based bar number from the host's playhead, read once per update. Each update reads the
 * ppq, the bar-start ppq and the time signature, and gives nothing if any of them is missing. A
 * backward jump clears the count. On first entering the window near a newly changed bar start, the
 * bar advances by one, and a valid host bar count then overrides the counted value. Readings start
 * only once a bar is known.
 */
#include "engine/BarCounter.h"

#include <cmath>
#include <limits>

namespace
{
    /** The host's bar count as a 1-based bar: hosts count from 0, so a count below 1 is raised by 1. */
    juce::int64 barFromHostCount (juce::int64 count) noexcept
    {
        // For example, host count 0 becomes bar 1, 5 stays 5, and -1 becomes 0, which callers then
        // reject or lift.
        return count < 1 ? count + 1 : count;
    }

    juce::int32 toBarNumber (juce::int64 bar) noexcept
    {
        // Clamps to the int32 range so that an out-of-range host count saturates instead of
        // wrapping.
        return (juce::int32) juce::jlimit<juce::int64> (std::numeric_limits<juce::int32>::min(),
                                                        std::numeric_limits<juce::int32>::max(),
                                                        bar);
    }
} // namespace

void BarCounter::checkBackwardJump (double ppq) noexcept
{
    const auto previous = lastPpq;
    lastPpq = ppq;

    // A loop or a relocation: the bar starts met so far say nothing about the bar we are in now.
    if (previous >= 0.0 && ppq < previous - 0.25)
    {
        bar = 0;
        lastBarStartPpq = -1.0;
        hasBar = false;
        nearBarStart = false;
    }
}

void BarCounter::advanceBar (const std::optional<juce::int64>& hostBarCount) noexcept
{
    juce::int64 next = 0;

    // The host's count is preferred; otherwise counting goes on from the known bar or starts at 1.
    if (hostBarCount.has_value())
        next = barFromHostCount (*hostBarCount);
    else
        next = hasBar ? (juce::int64) bar + 1 : 1;

    // For example, a host count of -3 maps to -2 and is lifted to bar 1.
    bar = toBarNumber (juce::jmax<juce::int64> (1, next));
    hasBar = true;
}

std::optional<BarCounterReading> BarCounter::update (const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    const auto fields = HostPositionFields::read (position);

    if (! fields.ppq.has_value() || ! fields.barStartPpq.has_value() || ! fields.signature.has_value())
        return std::nullopt;

    const auto q = *fields.ppq;
    const auto p = *fields.barStartPpq;
    const auto signature = *fields.signature;

    checkBackwardJump (q);

    const auto sinceBarStart = q - p;
    // The window is a tenth of one signature beat, measured in quarter notes. For example, 6/8
    // gives 4/8 = 0.5 and a window of 0.05.
    const bool near = sinceBarStart >= 0.0 && sinceBarStart < (4.0 / signature.den) * 0.1;
    // The first update has no previous bar start, so it never advances the bar.
    const bool changed = lastBarStartPpq >= 0.0 && std::abs (p - lastBarStartPpq) > 1.0e-9;

    // The bar advances only on entering the window, so several blocks inside the window count as
    // one bar.
    if (near && ! nearBarStart && changed)
        advanceBar (fields.barCount);

    lastBarStartPpq = p;
    nearBarStart = near;

    if (fields.barCount.has_value())
    {
        const auto b = barFromHostCount (*fields.barCount);

        // Host counts that map to 0 or below, such as -1, leave the counted bar in place.
        if (b > 0)
        {
            bar = toBarNumber (b);
            hasBar = true;
        }
    }

    if (! hasBar)
        return std::nullopt;

    // The third field is the bar length in quarter notes: 3/4 gives 3.0, and so does 6/8.
    return BarCounterReading { bar, near, signature.num * 4.0 / signature.den };
}
