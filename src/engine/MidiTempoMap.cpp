#include "engine/MidiTempoMap.h"

#include <algorithm>
#include <cmath>

MidiTempoMap::MidiTempoMap (std::vector<MidiTempoPoint> sortedPoints, juce::int64 ppq, double sampleRate)
    : points (std::move (sortedPoints))
    , ticksPerQuarter (ppq)
    , rate (sampleRate)
{
    // One piece from tick 0 and one from every later tick that holds a tempo point. Of the points on
    // one tick the last one sets the tempo; points before tick 0 count as at tick 0.
    const auto quarter = static_cast<double> (ticksPerQuarter);
    const auto tempoOf = [] (const MidiTempoPoint& point) { return std::max (point.secondsPerQuarter, shortestQuarter); };

    pieces.push_back ({ 0, quarter / 0.5, 0.0 });

    for (const auto& point : points)
    {
        auto* last = &pieces.back();

        if (point.tick > last->startTick)
        {
            const auto seconds = last->secondsAtStart
                                 + static_cast<double> (point.tick - last->startTick) / last->ticksPerSecond;
            pieces.push_back ({ point.tick, 0.0, seconds });
            last = &pieces.back();
        }

        last->ticksPerSecond = quarter / tempoOf (point);
    }
}

double MidiTempoMap::secondsPerQuarterAtTick (juce::int64 tick) const
{
    const auto after = std::upper_bound (points.begin(), points.end(), tick, [] (juce::int64 t, const MidiTempoPoint& point)
                                         { return t < point.tick; });

    if (after == points.begin())
        return 0.5;

    return std::max (std::prev (after)->secondsPerQuarter, shortestQuarter);
}

juce::int64 MidiTempoMap::ticksToSamples (juce::int64 tick, size_t* hint) const
{
    if (! (rate > 0.0) || tick <= 0)
        return 0;

    size_t index = 0;

    if (hint != nullptr && *hint < pieces.size() && pieces[*hint].startTick <= tick)
    {
        index = *hint;

        while (index + 1 < pieces.size() && pieces[index + 1].startTick <= tick)
            ++index;
    }
    else
    {
        const auto after = std::upper_bound (pieces.begin(), pieces.end(), tick, [] (juce::int64 t, const Piece& piece)
                                             { return t < piece.startTick; });
        index = static_cast<size_t> (std::prev (after) - pieces.begin());
    }

    if (hint != nullptr)
        *hint = index;

    const auto& piece = pieces[index];
    const auto seconds = piece.secondsAtStart + static_cast<double> (tick - piece.startTick) / piece.ticksPerSecond;
    const auto samples = seconds * rate;

    // llround is undefined beyond the int64 range; 4e18 leaves room for the "+ 1" of a total length.
    if (! (samples < 4.0e18))
        return samplesOutOfRange;

    return static_cast<juce::int64> (std::llround (samples));
}
