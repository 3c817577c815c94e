#include "engine/MidiBarGrid.h"

#include <algorithm>

namespace
{
    constexpr MidiTimeSigPoint commonTime { 0, 4, 4 };

    /** The last point at or before `tick`, or end() when the first point lies after it. */
    std::vector<MidiTimeSigPoint>::const_iterator lastPointAtOrBefore (const std::vector<MidiTimeSigPoint>& sortedMap, juce::int64 tick)
    {
        auto after = std::upper_bound (sortedMap.begin(), sortedMap.end(), tick, [] (juce::int64 t, const MidiTimeSigPoint& point)
                                       { return t < point.tick; });

        return after == sortedMap.begin() ? sortedMap.end() : std::prev (after);
    }
} // namespace

MidiTimeSigPoint timeSigAtTick (const std::vector<MidiTimeSigPoint>& sortedMap, juce::int64 anchorTick, juce::int64 tick)
{
    if (const auto point = lastPointAtOrBefore (sortedMap, tick); point != sortedMap.end())
        return *point;

    // Bars before the first signature of the file are taken to be in the signature of bar 1.
    if (anchorTick > 0)
        if (const auto atAnchor = lastPointAtOrBefore (sortedMap, anchorTick); atAnchor != sortedMap.end())
            return *atAnchor;

    return commonTime;
}

juce::int64 ticksPerBar (const MidiTimeSigPoint& signature, juce::int64 ppq)
{
    if (ppq < 1 || signature.num < 1 || signature.den < 1)
        return 0;

    return static_cast<juce::int64> (signature.num) * ppq * 4 / signature.den;
}

//==============================================================================
MidiBarGrid::MidiBarGrid (juce::int64 anchorTick,
                          juce::int64 ppq,
                          std::vector<MidiTimeSigPoint> sortedTimeSigs,
                          juce::int64 lastTick,
                          juce::int64 maximumBars)
    : anchor (std::max<juce::int64> (anchorTick, 0))
    , ticksPerQuarter (ppq)
    , timeSigs (std::move (sortedTimeSigs))
{
    // Bar 1 is always there, so the answers stay defined even for a grid cut short by the limit.
    forwardStarts.push_back (anchor);

    // Bars before bar 1, back to the one that holds tick 0.
    if (anchor > 0)
    {
        for (auto end = anchor; end > 0;)
        {
            const auto length = ticksPerBar (timeSigAtTick (end - 1), ticksPerQuarter);

            if (length <= 0)
                break;

            if (static_cast<juce::int64> (backwardStarts.size()) + 1 >= maximumBars)
            {
                tooManyBars = true;
                return;
            }

            end -= length;
            backwardStarts.push_back (end);
        }
    }

    // Bar 1 and on, up to the first bar that starts after the last tick.
    auto bars = static_cast<juce::int64> (backwardStarts.size()) + 1;

    if (bars > maximumBars)
    {
        tooManyBars = true;
        return;
    }

    // Bar starts only grow here, so the signature in force is found by stepping on through the map.
    size_t signatureIndex = 0;

    const auto signatureAt = [this, &signatureIndex] (juce::int64 tick)
    {
        if (timeSigs.empty() || timeSigs.front().tick > tick)
            return timeSigAtTick (tick);

        while (signatureIndex + 1 < timeSigs.size() && timeSigs[signatureIndex + 1].tick <= tick)
            ++signatureIndex;

        return timeSigs[signatureIndex];
    };

    for (auto start = anchor; start <= lastTick;)
    {
        const auto length = ticksPerBar (signatureAt (start), ticksPerQuarter);

        if (length <= 0)
            break;

        start += length;

        if (start <= lastTick && ++bars > maximumBars)
        {
            tooManyBars = true;
            return;
        }

        forwardStarts.push_back (start);
    }
}

MidiTimeSigPoint MidiBarGrid::timeSigAtTick (juce::int64 tick) const
{
    return ::timeSigAtTick (timeSigs, anchor, tick);
}

juce::int32 MidiBarGrid::barIndexAtTick (juce::int64 tick, size_t* hint) const
{
    if (anchor == 0 && tick <= 0)
        return 1;

    if (tick >= anchor)
    {
        size_t index = 0;

        if (hint != nullptr && *hint < forwardStarts.size() && forwardStarts[*hint] <= tick)
        {
            index = *hint;

            while (index + 1 < forwardStarts.size() && forwardStarts[index + 1] <= tick)
                ++index;
        }
        else
        {
            const auto after = std::upper_bound (forwardStarts.begin(), forwardStarts.end(), tick);
            index = static_cast<size_t> (std::max<std::ptrdiff_t> (after - forwardStarts.begin() - 1, 0));
        }

        if (hint != nullptr)
            *hint = index;

        return static_cast<juce::int32> (index + 1);
    }

    // The first bar (counting back from bar 0) that starts at or before the tick. When the walk met a
    // bar of length 0 before reaching the tick, that bar is the answer: it is where the walk ended.
    const auto holder = std::partition_point (backwardStarts.begin(), backwardStarts.end(), [tick] (juce::int64 barStart)
                                              { return barStart > tick; });

    return static_cast<juce::int32> (-(holder - backwardStarts.begin()));
}

juce::int64 MidiBarGrid::barStartTick (juce::int32 bar) const
{
    if (bar >= 1)
    {
        const auto index = static_cast<size_t> (bar) - 1;
        return index < forwardStarts.size() ? forwardStarts[index] : forwardStarts.back();
    }

    if (anchor == 0)
        return 0;

    // Past the end of the list every further bar starts where the walk stopped: at or before tick 0
    // (raised to 0), or at the end of a bar of length 0.
    const auto index = static_cast<size_t> (-static_cast<juce::int64> (bar));
    const auto start = index < backwardStarts.size() ? backwardStarts[index]
                                                     : (backwardStarts.empty() ? anchor : backwardStarts.back());
    return std::max<juce::int64> (start, 0);
}

double MidiBarGrid::beatInBarAtTick (juce::int64 tick, size_t* hint) const
{
    if (ticksPerQuarter < 1)
        return 1.0;

    const auto offset = tick - barStartTick (barIndexAtTick (tick, hint));
    return static_cast<double> (offset) / static_cast<double> (ticksPerQuarter) + 1.0;
}
