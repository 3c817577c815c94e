// Whether a timeline from outside fits its own bars (Timeline::isConsistent).

#include "engine/Timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Below this a tempo no host or file uses; it would let one bar last for days.
    constexpr double slowestCountedBpm = 1.0;

    // The longest bar a Standard MIDI File can state: 255 whole notes.
    constexpr double longestCountedQuarters = 1020.0;

    // Room for the host's last audio block after the last bar boundary a record pass saw.
    constexpr double lastBlockSeconds = 1.0;

    template <typename Change>
    bool barsWithin (const std::vector<Change>& changes, juce::int64 firstBar, juce::int64 lastBar) noexcept
    {
        juce::int64 previous = firstBar;

        for (const auto& change : changes)
        {
            if (change.bar < previous || change.bar > lastBar)
                return false;

            previous = change.bar;
        }

        return true;
    }
} // namespace

juce::int64 Timeline::spannedBars() const noexcept
{
    auto firstBar = (juce::int64) std::min<juce::int32> (1, analysisStartBar);

    if (! barSampleMap.empty())
        firstBar = std::min<juce::int64> (firstBar, barSampleMap.front().bar);

    return (juce::int64) totalBars - firstBar + 1;
}

bool Timeline::isConsistent() const
{
    if (! isValid() || ! isUsableSampleRate (sampleRate))
        return false;

    const juce::int64 lastBar = totalBars;
    const auto bars = spannedBars();
    const auto firstBar = lastBar - bars + 1;

    for (size_t i = 1; i < barSampleMap.size(); ++i)
        if (barSampleMap[i].bar <= barSampleMap[i - 1].bar || barSampleMap[i].sample < barSampleMap[i - 1].sample)
            return false;

    if (! barSampleMap.empty() && barSampleMap.back().bar > lastBar)
        return false;

    if (! barsWithin (tempoChanges, firstBar, lastBar) || ! barsWithin (timeSigChanges, firstBar, lastBar))
        return false;

    if ((juce::int64) timeSigChanges.size() > bars
        || (juce::int64) tempoChanges.size() > bars * maximumTempoChangesPerBar)
        return false;

    // The length: the last bar's start, plus that bar at its slowest and longest.
    auto slowest = tempoChanges.empty() ? 120.0 : std::numeric_limits<double>::max();

    for (const auto& change : tempoChanges)
        if (change.bpm > 0.0 && std::isfinite (change.bpm))
            slowest = std::min (slowest, change.bpm);

    auto longest = 4.0; // bars before the first signature change are 4/4

    for (const auto& change : timeSigChanges)
        if (change.num > 0 && change.den > 0)
            longest = std::max (longest, 4.0 * change.num / change.den);

    const auto secondsPerBar = std::min (longest, longestCountedQuarters) * 60.0 / std::max (slowest, slowestCountedBpm);

    auto prepared = *this;
    prepared.prepareQueries();
    const auto lastBarStart = (double) prepared.sampleForBarBeat (totalBars, 1.0);

    return (double) totalSamples <= lastBarStart + (secondsPerBar + lastBlockSeconds) * sampleRate;
}
