// Timeline's queries for cue planning, rendering and playback: tempo and signature at a bar, the
// tempo segments, the sample position of a bar and beat, and the end of a bar's cue window.
//
// Each query has two forms with the same results for lists in ascending bar order: the plain walk
// over the lists, and a fast form on the data prepareQueries built (binary searches, no
// allocation). The fast form is only used for lists that were found ordered when prepared.

#include "engine/Timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // A tempo change inside a bar (beat in bar beyond this) only counts from the next bar on.
    constexpr double barStartBeatTolerance = 1.01;

    // Two changes of one bar lie at different times when their beats differ by more than this.
    constexpr double sameBeatTolerance = 0.001;

    // A tempo step of this size (BPM) or more inside a bar closes the bar's cue window early.
    constexpr double sharpTempoStep = 8.0;

    constexpr auto noSample = std::numeric_limits<juce::int64>::max();

    /** llround that stays defined for any double: NaN gives 0, values beyond int64 are clamped.
        A timeline read from a damaged session may hold a tempo or signature of 0. */
    juce::int64 roundToSample (double value) noexcept
    {
        if (std::isnan (value))
            return 0;

        if (value >= 9.2e18)
            return std::numeric_limits<juce::int64>::max();

        if (value <= -9.2e18)
            return std::numeric_limits<juce::int64>::min();

        return static_cast<juce::int64> (std::llround (value));
    }

    template <typename Change>
    bool isOrderedByBar (const std::vector<Change>& changes) noexcept
    {
        return std::is_sorted (changes.begin(), changes.end(), [] (const Change& a, const Change& b) { return a.bar < b.bar; });
    }

    /** Index of the first change with a bar above `bar` (ordered lists). */
    template <typename Change>
    size_t firstIndexAfterBar (const std::vector<Change>& changes, juce::int64 bar) noexcept
    {
        return static_cast<size_t> (std::upper_bound (changes.begin(), changes.end(), bar, [] (juce::int64 b, const Change& c) { return b < c.bar; })
                                    - changes.begin());
    }

    /** Index of the first change with a bar at or above `bar` (ordered lists). */
    template <typename Change>
    size_t firstIndexAtBar (const std::vector<Change>& changes, juce::int64 bar) noexcept
    {
        return static_cast<size_t> (std::lower_bound (changes.begin(), changes.end(), bar, [] (const Change& c, juce::int64 b) { return c.bar < b; })
                                    - changes.begin());
    }

    //==============================================================================
    const TempoChange& tempoChangeAtBarStart (const std::vector<TempoChange>& changes, juce::int32 bar, bool ordered) noexcept
    {
        // Walk: the first change to start with, then every change before the bar and every change
        // at the bar's first beat, stopping at the first change past the bar.
        if (! ordered)
        {
            const auto* taken = &changes.front();

            for (const auto& change : changes)
            {
                if (change.bar > bar)
                    break;

                if (change.bar < bar || change.beatInBar <= barStartBeatTolerance)
                    taken = &change;
            }

            return *taken;
        }

        // Ordered: the last change at or before the bar that the walk takes.
        for (auto i = firstIndexAfterBar (changes, bar); i > 0; --i)
        {
            const auto& change = changes[i - 1];

            if (change.bar < bar || change.beatInBar <= barStartBeatTolerance)
                return change;
        }

        return changes.front();
    }

    std::pair<juce::int32, juce::int32> signatureAtBar (const std::vector<TimeSigChange>& changes, juce::int64 bar, bool ordered) noexcept
    {
        if (changes.empty() || bar < changes.front().bar)
            return { 4, 4 };

        if (ordered)
        {
            const auto& change = changes[firstIndexAfterBar (changes, bar) - 1];
            return { change.num, change.den };
        }

        const auto* taken = &changes.front();

        for (const auto& change : changes)
        {
            if (change.bar > bar)
                break;

            taken = &change;
        }

        return { taken->num, taken->den };
    }

    /** The bpm of the last change (in list order) with a bar at or before `bar`, else the first
        change's; 120 without changes. Mid-bar changes count from the bar's start here. */
    double segmentTempo (const std::vector<TempoChange>& changes, juce::int64 bar, bool ordered) noexcept
    {
        if (changes.empty())
            return 120.0;

        if (ordered)
        {
            const auto end = firstIndexAfterBar (changes, bar);
            return end > 0 ? changes[end - 1].bpm : changes.front().bpm;
        }

        auto bpm = changes.front().bpm;

        for (const auto& change : changes)
            if (change.bar <= bar)
                bpm = change.bpm;

        return bpm;
    }

    std::vector<TempoSegment> buildTempoSegments (const Timeline& timeline)
    {
        const auto& tempoChanges = timeline.tempoChanges;
        const auto& timeSigChanges = timeline.timeSigChanges;
        const auto tempoOrdered = isOrderedByBar (tempoChanges);
        const auto signaturesOrdered = isOrderedByBar (timeSigChanges);

        std::vector<juce::int64> boundaries;
        boundaries.reserve (tempoChanges.size() + timeSigChanges.size() + 2);

        for (const auto& change : tempoChanges)
            if (change.bar > 1)
                boundaries.push_back (change.bar);

        for (const auto& change : timeSigChanges)
            if (change.bar > 1)
                boundaries.push_back (change.bar);

        std::sort (boundaries.begin(), boundaries.end());
        boundaries.erase (std::unique (boundaries.begin(), boundaries.end()), boundaries.end());
        boundaries.insert (boundaries.begin(), 1);
        boundaries.push_back (static_cast<juce::int64> (timeline.totalBars) + 1);

        std::vector<TempoSegment> segments;
        segments.reserve (boundaries.size() - 1);
        double seconds = 0.0;

        for (size_t i = 0; i + 1 < boundaries.size(); ++i)
        {
            TempoSegment segment;
            segment.startBar = static_cast<juce::int32> (boundaries[i]);
            segment.endBar = static_cast<juce::int32> (boundaries[i + 1] - 1);
            segment.bpm = segmentTempo (tempoChanges, boundaries[i], tempoOrdered);
            std::tie (segment.num, segment.den) = signatureAtBar (timeSigChanges, boundaries[i], signaturesOrdered);
            segment.startSeconds = seconds;
            segments.push_back (segment);

            const auto barCount = static_cast<double> (static_cast<juce::int64> (segment.endBar) - segment.startBar + 1);
            seconds += (4.0 / segment.den) * (60.0 / segment.bpm) * segment.num * barCount;
        }

        return segments;
    }

    //==============================================================================
    juce::int64 sampleFromSegment (const TempoSegment& segment, juce::int32 bar, double beatOffset, double sampleRate) noexcept
    {
        const auto secondsPerBeat = (4.0 / segment.den) * (60.0 / segment.bpm);
        const auto barsIn = static_cast<double> (static_cast<juce::int64> (bar) - segment.startBar);
        return roundToSample ((barsIn * segment.num * secondsPerBeat + segment.startSeconds + beatOffset * secondsPerBeat) * sampleRate);
    }

    juce::int64 sampleFromRecordedBar (juce::int64 start, juce::int64 nextFromMap, juce::int64 totalSamples, juce::int32 num, double beatOffset) noexcept
    {
        const auto next = std::min (nextFromMap, totalSamples);
        const auto beats = std::max (num, 1);
        const auto length = next > start ? next - start : juce::int64 { 1 };
        const auto latest = next > start ? next - 1 : start; // never into the next bar

        const auto offset = roundToSample (std::min (beatOffset, static_cast<double> (beats - 1)) * static_cast<double> (length) / beats);
        return start + std::clamp (offset, juce::int64 { 0 }, latest - start);
    }
} // namespace

//==============================================================================
std::pair<double, double> Timeline::tempoAtBar (juce::int32 bar) const
{
    if (tempoChanges.empty())
        return { 120.0, 0.0 };

    const auto ordered = hasPreparedQueries() && preparedQueries.tempoChangesOrdered;
    const auto& change = tempoChangeAtBarStart (tempoChanges, bar, ordered);
    return { change.bpm, change.announceBpm };
}

std::pair<juce::int32, juce::int32> Timeline::timeSignatureAtBar (juce::int32 bar) const
{
    const auto ordered = hasPreparedQueries() && preparedQueries.timeSigChangesOrdered;
    return signatureAtBar (timeSigChanges, bar, ordered);
}

double Timeline::tempoBefore (const TempoChange& change) const
{
    if (tempoChanges.empty())
        return 120.0;

    const auto* first = tempoChanges.data();
    const auto isElement = &change >= first && &change < first + tempoChanges.size();
    const auto listedBefore = isElement ? static_cast<size_t> (&change - first) : tempoChanges.size();

    const auto liesEarlier = [&change] (const TempoChange& other)
    {
        return other.bar < change.bar
            || (other.bar == change.bar && other.beatInBar < change.beatInBar - sameBeatTolerance);
    };

    if (hasPreparedQueries() && preparedQueries.tempoChangesOrdered)
    {
        // Ordered: the candidates of the same bar come last, and before them the earlier bars.
        const auto sameBarStart = std::min (firstIndexAtBar (tempoChanges, change.bar), listedBefore);
        const auto candidatesEnd = std::min (firstIndexAfterBar (tempoChanges, change.bar), listedBefore);

        for (auto i = candidatesEnd; i > sameBarStart; --i)
            if (liesEarlier (tempoChanges[i - 1]))
                return tempoChanges[i - 1].bpm;

        return sameBarStart > 0 ? tempoChanges[sameBarStart - 1].bpm : tempoChanges.front().bpm;
    }

    auto bpm = tempoChanges.front().bpm;

    for (size_t i = 0; i < listedBefore; ++i)
        if (liesEarlier (tempoChanges[i]))
            bpm = tempoChanges[i].bpm;

    return bpm;
}

juce::int32 Timeline::firstCueBar() const
{
    auto first = std::max<juce::int32> (1, analysisStartBar);

    for (const auto& entry : barSampleMap)
    {
        if (entry.bar == 1)
            return 1;

        first = std::min (first, entry.bar);
    }

    return std::max<juce::int32> (1, first);
}

std::vector<TempoSegment> Timeline::tempoSegments() const
{
    return buildTempoSegments (*this);
}

juce::int64 Timeline::sampleForBarBeat (juce::int32 bar, double beat) const
{
    // Written so that a NaN beat reads as the first beat.
    const auto beatOffset = (beat > 1.0 ? beat : 1.0) - 1.0;

    if (hasPreparedQueries())
    {
        const auto& starts = preparedQueries.barStarts;
        const auto found = std::lower_bound (starts.begin(), starts.end(), bar, [] (const PreparedQueries::BarStart& s, juce::int32 b) { return s.bar < b; });

        if (found != starts.end() && found->bar == bar && found->firstSample >= 0)
            return sampleFromRecordedBar (found->firstSample, found->nextSample, totalSamples,
                                          timeSignatureAtBar (bar).first, beatOffset);

        const auto& segments = preparedQueries.segments;
        const auto after = std::upper_bound (segments.begin(), segments.end(), bar, [] (juce::int32 b, const TempoSegment& s) { return b < s.startBar; });

        if (after != segments.begin() && bar <= std::prev (after)->endBar)
            return sampleFromSegment (*std::prev (after), bar, beatOffset, sampleRate);

        return 0;
    }

    const auto entry = std::find_if (barSampleMap.begin(), barSampleMap.end(), [bar] (const BarSample& e) { return e.bar == bar; });

    if (entry != barSampleMap.end() && entry->sample >= 0)
    {
        auto next = noSample;

        for (const auto& other : barSampleMap)
            if (other.bar > bar)
                next = std::min (next, other.sample);

        return sampleFromRecordedBar (entry->sample, next, totalSamples, timeSignatureAtBar (bar).first, beatOffset);
    }

    for (const auto& segment : tempoSegments())
        if (segment.startBar <= bar && bar <= segment.endBar)
            return sampleFromSegment (segment, bar, beatOffset, sampleRate);

    return 0;
}

juce::int64 Timeline::cueWindowEnd (juce::int32 bar) const
{
    if (! isValid() || bar < 1)
        return 0;

    const auto start = sampleForBarBeat (bar, 1.0);
    auto end = bar < totalBars ? sampleForBarBeat (bar + 1, 1.0) : totalSamples;

    auto from = size_t { 0 }, to = tempoChanges.size();

    if (hasPreparedQueries() && preparedQueries.tempoChangesOrdered)
    {
        from = firstIndexAtBar (tempoChanges, bar);
        to = firstIndexAfterBar (tempoChanges, bar);
    }

    for (auto i = from; i < to; ++i)
    {
        const auto& change = tempoChanges[i];

        if (change.bar != bar || ! (change.beatInBar > barStartBeatTolerance))
            continue;

        if (! (std::abs (change.bpm - tempoBefore (change)) >= sharpTempoStep))
            continue;

        const auto s = sampleForBarBeat (bar, change.beatInBar);

        if (start < s && s < end)
            end = s;
    }

    const auto afterStart = start < std::numeric_limits<juce::int64>::max() ? start + 1 : start;
    return std::max (afterStart, end);
}

//==============================================================================
void Timeline::prepareQueries()
{
    PreparedQueries prepared;
    prepared.tempoChangesOrdered = isOrderedByBar (tempoChanges);
    prepared.timeSigChangesOrdered = isOrderedByBar (timeSigChanges);
    prepared.barSamplesAscending = std::is_sorted (barSampleMap.begin(), barSampleMap.end(),
                                                   [] (const BarSample& a, const BarSample& b) { return a.sample < b.sample; });
    prepared.tempoChangeCount = tempoChanges.size();
    prepared.timeSigChangeCount = timeSigChanges.size();
    prepared.barSampleCount = barSampleMap.size();
    prepared.totalBars = totalBars;
    prepared.segments = buildTempoSegments (*this);

    // One entry per distinct bar, holding the bar's first entry in list order (a stable sort keeps
    // it first) and the smallest sample of all later bars, so any order of the map gives the walk's
    // answers.
    // The builders write the map in bar order, so it is sorted only when it is not (a copy of a long
    // map costs more than the walk).
    const auto byBarOrder = [] (const BarSample& a, const BarSample& b) { return a.bar < b.bar; };
    std::vector<BarSample> sorted;

    if (! std::is_sorted (barSampleMap.begin(), barSampleMap.end(), byBarOrder))
    {
        sorted = barSampleMap;
        std::stable_sort (sorted.begin(), sorted.end(), byBarOrder);
    }

    const auto& byBar = sorted.empty() ? barSampleMap : sorted;
    prepared.barStarts.reserve (byBar.size());

    for (size_t i = 0; i < byBar.size(); ++i)
        if (i == 0 || byBar[i].bar != byBar[i - 1].bar)
            prepared.barStarts.push_back ({ byBar[i].bar, byBar[i].sample, noSample });

    auto smallestLater = noSample;
    auto entry = byBar.size();

    for (auto s = prepared.barStarts.size(); s > 0; --s)
    {
        auto& barStart = prepared.barStarts[s - 1];
        barStart.nextSample = smallestLater;

        while (entry > 0 && byBar[entry - 1].bar == barStart.bar)
            smallestLater = std::min (smallestLater, byBar[--entry].sample);
    }

    prepared.ready = true;
    preparedQueries = std::move (prepared);
}

bool Timeline::hasPreparedQueries() const noexcept
{
    const auto& p = preparedQueries;
    return p.ready
        && p.tempoChangeCount == tempoChanges.size()
        && p.timeSigChangeCount == timeSigChanges.size()
        && p.barSampleCount == barSampleMap.size()
        && p.totalBars == totalBars;
}
