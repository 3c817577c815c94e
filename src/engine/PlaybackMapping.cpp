/*
 * Turns a host play position into a position on the stored timeline and a bar to display, per host
 * kind. A sample before the analysis start is shifted by that start, and lookUpBar reads the bar
 * from the timeline's bar-to-sample map. The bar predicates prefer the host's bar count, then its
 * last bar start, then its quarter-note position. isCuePlaybackAllowed combines range, bar and
 * mismatch checks into the playback gate. The resolveHostBar functions choose between the map, the
 * host's count and the BarCounter, the only state carried between calls.
 */
#include "engine/PlaybackMapping.h"

#include <limits>

namespace
{
    juce::int64 sharedTimelineSample (juce::int64 hostSample, const Timeline& timeline) noexcept
    {
        // With no positive start there is nothing to shift, so the host sample is the timeline
        // sample.
        if (timeline.analysisStartSample <= 0)
            return hostSample;

        // Only entries before the first bar-1 entry are checked, and one with bar 0 or below means
        // the map itself covers bars before bar 1. A map without bar 1 is scanned to its end.
        for (const auto& entry : timeline.barSampleMap)
        {
            if (entry.bar <= 0)
                return hostSample; // the map already covers the count-in, as an import's does

            if (entry.bar == 1)
                break;
        }

        // Example, start 48000: host 60000 stays 60000, and host 1000 reads 49000.
        if (hostSample >= timeline.analysisStartSample)
            return hostSample;

        // A damaged stored timeline may hold a start near the int64 limit: saturate rather than
        // overflow (the result then lies past the timeline's end and plays nothing).
        return hostSample > std::numeric_limits<juce::int64>::max() - timeline.analysisStartSample
                   ? std::numeric_limits<juce::int64>::max()
                   : hostSample + timeline.analysisStartSample;
    }

    /** The last bar whose start the sample has reached, walking the map in order and stopping at
        the first entry past the sample; none when it lies before the first entry. */
    std::optional<juce::int32> lookUpBar (const Timeline& timeline, juce::int64 sample) noexcept
    {
        const auto& map = timeline.barSampleMap;

        // On a prepared map whose samples ascend, the walk's answer is found by bisection: a long
        // timeline costs the audio thread no more than a short one.
        if (timeline.hasPreparedQueries() && timeline.preparedQueries.barSamplesAscending)
        {
            // upper_bound finds the first entry past the sample, so the one before it is the last
            // entry at or before it, as the walk below finds. Example, map {(1, 0), (2, 96000)}:
            // sample 50000 gives bar 1, and sample -5 gives none.
            const auto after = std::upper_bound (map.begin(), map.end(), sample,
                                                 [] (juce::int64 s, const BarSample& entry) { return s < entry.sample; });

            if (after == map.begin())
                return std::nullopt;

            return std::prev (after)->bar;
        }

        std::optional<juce::int32> bar;

        // An unsorted map takes this linear walk. Among equal samples the later entry wins, as
        // with upper_bound.
        for (const auto& entry : map)
        {
            if (sample < entry.sample)
                break;

            bar = entry.bar;
        }

        return bar;
    }

    std::optional<juce::int32> counterFallback (const HostPosition& position, BarCounter& counter) noexcept
    {
        if (const auto ppq = position.getPpqPosition())
        {
            // A ppq more than 0.25 below the previous reading restarts the counter, so it does not
            // count on after the transport jumps back. A negative lastPpq skips the check.
            if (counter.lastPpq >= 0.0 && *ppq < counter.lastPpq - 0.25)
                counter.reset();

            // Stored even when the host gives a bar count, so the next call compares against the
            // latest position.
            counter.lastPpq = *ppq;
        }

        // The host's own count as it gives it, the same reading the resolvers use while playing.
        if (const auto bars = position.getBarCount())
            return (juce::int32) *bars;

        // Without a host count the counter derives the bar, and no reading leaves the bar unknown.
        if (const auto reading = counter.update (position))
            return reading->bar;

        return std::nullopt;
    }

    bool hostCountsBeforeBarOne (const HostPosition& position) noexcept
    {
        const auto bars = position.getBarCount();
        // False when the host gives no count. Otherwise a count of 0 or below, the bars the host
        // numbers before bar 1.
        return bars.hasValue() && *bars <= 0;
    }
} // namespace

juce::int64 timelineSampleLogic (juce::int64 hostSample, const Timeline& timeline) noexcept
{
    // Shares its rule with timelineSampleCubase.
    return sharedTimelineSample (hostSample, timeline);
}

juce::int64 timelineSampleCubase (juce::int64 hostSample, const Timeline& timeline) noexcept
{
    return sharedTimelineSample (hostSample, timeline);
}

HostPosition withBarCountFromOne (HostPosition position, bool countsFromZero) noexcept
{
    if (countsFromZero)
        if (const auto bars = position.getBarCount(); bars.hasValue() && *bars < std::numeric_limits<juce::int64>::max())
            position.setBarCount (*bars + 1);

    return position;
}

juce::int32 hostBarOneBased (juce::int64 barCount) noexcept
{
    // Counts of 1 and above pass through. 0 becomes 1 and -1 becomes 0, so a 0-based host's first
    // bar reads as bar 1.
    return (juce::int32) (barCount >= 1 ? barCount : barCount + 1);
}

bool isInFirstBar (const HostPosition& position) noexcept
{
    // A bar count decides whenever the host gives one, read 1-based so that a count of 0 or of 1
    // is the first bar.
    if (const auto bars = position.getBarCount())
        return hostBarOneBased (*bars) == 1;

    // Without a count, a last bar start within 0.05 quarter notes of 0 places the position in bar
    // 1.
    if (const auto barStart = position.getPpqPositionOfLastBarStart())
        return *barStart < 0.05;

    // As a last resort, the first four quarter notes count. A missing ppq reads as not in the
    // first bar.
    const auto ppq = position.getPpqPosition();
    return ppq.hasValue() && *ppq < 4.0;
}

bool isBeforeBarOne (const HostPosition& position) noexcept
{
    // Unlike isInFirstBar, the raw count is used here, so a count of 0 is before bar one.
    if (const auto bars = position.getBarCount())
        return *bars < 1;

    const auto ppq = position.getPpqPosition();
    return ppq.hasValue() && *ppq < 0.0;
}

bool isAtBarOneDownbeat (const HostPosition& position) noexcept
{
    const auto ppq = position.getPpqPosition();

    // Only positions in the first bar are checked, and a ppq is needed to measure the distance.
    if (! isInFirstBar (position) || ! ppq.hasValue())
        return false;

    const auto signature = position.getTimeSignature();
    double distance = 0.0, threshold = 0.0;

    if (const auto barStart = position.getPpqPositionOfLastBarStart())
    {
        distance = *ppq - *barStart;
        // The tolerance is 0.12 of the signature's beat, in quarter notes: 0.12 for x/4, 0.06 for
        // x/8 and 0.24 for x/2. Without a usable signature it is 0.05.
        threshold = signature.hasValue() && signature->numerator > 0 && signature->denominator > 0
                        ? 0.12 * 4.0 / signature->denominator
                        : 0.05;
    }
    else
    {
        // Without a bar start, bar 1 is taken to begin at ppq 0.
        distance = *ppq;
        threshold = signature.hasValue() && signature->denominator > 0 ? 0.12 * 4.0 / signature->denominator : 0.12;
    }

    // A position before the bar start gives a negative distance and also counts as on the
    // downbeat.
    return distance < threshold;
}

bool isPlaybackMismatchAtBarOne (const HostPosition& position, juce::int64 timelineSample,
                                 const Timeline& timeline, double sampleRate) noexcept
{
    // The negated comparison also rejects a NaN rate.
    if (! (sampleRate > 0.0) || ! isAtBarOneDownbeat (position))
        return false;

    // One second of samples, the rate truncated. Neither the conversion nor the sum may overflow,
    // whatever rate the host gives or a damaged stored timeline holds: nothing lies further past
    // bar 1 than the sample range reaches.
    constexpr auto maxSample = std::numeric_limits<juce::int64>::max();

    // Rates at or above this would not fit an int64, whose limit is about 9.22e18, so they never
    // reach the conversion below.
    if (sampleRate >= 9.2e18)
        return false;

    const auto oneSecond = (juce::int64) sampleRate;
    const auto barOne = timeline.sampleForBarBeat (1, 1.0);

    // Example, 48000 Hz with bar 1 at sample 0: timeline sample 48001 is a mismatch, and 48000 is
    // not. The first test keeps barOne + oneSecond in range.
    return barOne <= maxSample - oneSecond && timelineSample > barOne + oneSecond;
}

bool isCuePlaybackAllowed (HostKind kind, const HostPosition& position, juce::int64 hostSample,
                           const Timeline* timeline, double sampleRate) noexcept
{
    // An invalid timeline is handled exactly like none.
    const auto* valid = timeline != nullptr && timeline->isValid() ? timeline : nullptr;

    switch (kind)
    {
        case HostKind::logic:
        {
            const auto sample = valid != nullptr ? timelineSampleLogic (hostSample, *valid) : hostSample;
            // Logic's gate checks only the range, with no bar count or ppq test. Without a
            // timeline any sample from 0 up passes.
            return sample >= 0 && (valid == nullptr || sample < valid->totalSamples);
        }

        case HostKind::cubase:
        case HostKind::protools:
        case HostKind::generic:
        {
            const auto sample = valid != nullptr ? timelineSampleCubase (hostSample, *valid) : hostSample;

            if (sample < 0)
                return false;

            // A given bar count decides, and below 1 blocks. Only without it does a negative ppq
            // block, and a host giving neither passes this step.
            if (const auto bars = position.getBarCount())
            {
                if (*bars < 1)
                    return false;
            }
            else if (const auto ppq = position.getPpqPosition())
            {
                if (*ppq < 0.0)
                    return false;
            }

            if (valid == nullptr)
                return true;

            if (sample >= valid->totalSamples)
                return false;

            // Blocks when the host stands on bar 1's downbeat while the mapped sample lies more
            // than a second past it.
            return ! isPlaybackMismatchAtBarOne (position, sample, *valid, sampleRate);
        }
    }

    // Reached only for a kind outside the listed enumerators.
    return false;
}

std::optional<juce::int32> resolveHostBarCubase (const HostPosition& position, const Timeline* timeline,
                                                 juce::int64 hostSample, bool sampleKnown, BarCounter& counter) noexcept
{
    const auto playing = position.getIsPlaying();

    // Order: the timeline's map while playing with a known sample, then the host's count while
    // playing, then the counter. A sample before the map's first entry falls through.
    if (timeline != nullptr && playing && sampleKnown)
        if (const auto bar = lookUpBar (*timeline, timelineSampleCubase (hostSample, *timeline)))
            return bar;

    if (playing)
        if (const auto bars = position.getBarCount())
            return (juce::int32) *bars;

    return counterFallback (position, counter);
}

std::optional<juce::int32> resolveHostBarProTools (const HostPosition& position, const Timeline* timeline,
                                                   juce::int64 hostSample, bool sampleKnown, BarCounter& counter) noexcept
{
    const auto playing = position.getIsPlaying();

    // Here the host's own count comes before the map, which answers only when the host gives none.
    if (playing)
        if (const auto bars = position.getBarCount())
            return (juce::int32) *bars;

    if (playing && timeline != nullptr && sampleKnown)
        if (const auto bar = lookUpBar (*timeline, timelineSampleCubase (hostSample, *timeline)))
            return bar;

    return counterFallback (position, counter);
}

std::optional<juce::int32> resolveHostBarLogic (const HostPosition& position, const Timeline* timeline,
                                                juce::int64 hostSample, bool sampleKnown, BarCounter& counter) noexcept
{
    const auto playing = position.getIsPlaying();

    if (timeline != nullptr && playing && sampleKnown)
    {
        if (const auto bar = lookUpBar (*timeline, timelineSampleLogic (hostSample, *timeline)))
        {
            // When the map names a real bar but the host counts itself before bar 1, the host's
            // count of 0 or below is shown instead.
            if (*bar > 0 && hostCountsBeforeBarOne (position))
                return (juce::int32) *position.getBarCount();

            return bar;
        }
    }

    if (playing)
        if (const auto bars = position.getBarCount())
            return (juce::int32) *bars;

    const auto counted = counterFallback (position, counter);

    // The same override applies to the counter's reading.
    if (counted.has_value() && *counted > 0 && hostCountsBeforeBarOne (position))
        return (juce::int32) *position.getBarCount();

    return counted;
}

std::optional<juce::int32> resolveHostBar (HostKind kind, const HostPosition& position, const Timeline* timeline,
                                           juce::int64 hostSample, bool sampleKnown, BarCounter& counter) noexcept
{
    switch (kind)
    {
        case HostKind::logic:    return resolveHostBarLogic (position, timeline, hostSample, sampleKnown, counter);
        case HostKind::cubase:
        // Generic hosts use the Cubase resolver.
        case HostKind::generic:  return resolveHostBarCubase (position, timeline, hostSample, sampleKnown, counter);
        case HostKind::protools: return resolveHostBarProTools (position, timeline, hostSample, sampleKnown, counter);
    }

    return std::nullopt;
}

bool isAtProjectStart (const HostPosition& position, juce::int64 sample, bool sampleKnown) noexcept
{
    // Only a known sample from 0 to 2048 can be the start.
    if (! sampleKnown || sample < 0 || sample > 2048)
        return false;

    const auto bars = position.getBarCount();
    // A missing bar count passes. Otherwise counts 0 and 1, both bar 1 in either numbering, pass,
    // and 2 does not.
    return ! bars.hasValue() || hostBarOneBased (*bars) < 2;
}
