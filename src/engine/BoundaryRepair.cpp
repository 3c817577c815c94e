/*
 * Turns the bar boundaries a record pass captured into a numbered bar list and then a timeline.
 * repairBoundaries works on a copy. cleanBoundaries retags signatures from spacing and host
 * events; when fewer than 55 boundaries were captured, insertSignatureChangeBoundaries adds and
 * regrids bars around signature changes; mergeBoundaries sorts the list and drops duplicates and
 * boundaries that come too close. Unless merging kept nine tenths of many boundaries,
 * fillBoundaryGaps fills long gaps, and cleaning runs again after each merge.
 * buildTimelineFromBoundaries then derives a tempo per bar and the change lists. Event lookups
 * stop at the first event past the sample, so they rely on events being in sample order.
 */
#include "engine/BoundaryRepair.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Two bar starts closer than this in quarter notes count as one bar start in mergeBoundaries.
    constexpr double ppqEpsilon = 1.0e-9;
    // Tempos that differ by no more than this count as equal when tempo changes and the second
    // tempo of a bar are chosen.
    constexpr double tempoEpsilon = 0.01;

    // A boundary this close to a signature change already stands for the bar the change starts.
    constexpr juce::int64 nearChangeSamples = 4096;
    // How far past a signature change, in samples, the longer-bars search in
    // insertSignatureChangeBoundaries still accepts a boundary as the bar the change starts.
    constexpr juce::int64 referenceSearchSlack = 8192;

    // Hosts that repeat a bar start exactly this much later report the same block twice.
    constexpr juce::int64 repeatedBlockDistance = 8192;

    // With this many boundaries the host reported bars well enough: no bars are added for
    // signature changes, and gaps are filled only when merging threw away many boundaries.
    constexpr size_t manyBoundaries = 55;

    // Non-finite values and magnitudes above 9e18 give 0, so llround never sees a value outside
    // int64, and callers read 0 as no length.
    juce::int64 roundToSample (double value) noexcept
    {
        if (! std::isfinite (value) || std::abs (value) > 9.0e18)
            return 0;

        return (juce::int64) std::llround (value);
    }

    // A window of `seconds` at the rate, or the fixed sample count `fallback` when the rate is not
    // positive.
    juce::int64 windowOf (double rate, double seconds, juce::int64 fallback) noexcept
    {
        return rate > 0.0 ? roundToSample (rate * seconds) : fallback;
    }

    // At 44100 Hz the first window is 2205 samples and the second 3528; with no rate they are 4096
    // and 8192.
    juce::int64 fiveMsWindow (double rate) noexcept { return windowOf (rate, 0.05, 4096); }
    juce::int64 eightyMsWindow (double rate) noexcept { return windowOf (rate, 0.08, 8192); }

    // Unlike signatureFromQuarters it always answers: any step below 3.5 quarter notes, even one
    // below 1.5, is guessed 2/4.
    BarSignature signatureGuess (double quarters) noexcept
    {
        if (quarters < 3.5)
            return { 2, 4 };

        if (quarters < 5.5)
            return { 4, 4 };

        return { 6, 4 };
    }

    // The negated comparison also rejects NaN. Example: a 4-quarter bar at 120 bpm lasts 4 × 60 /
    // 120 = 2 s.
    double barSeconds (juce::int32 num, juce::int32 den, double bpm) noexcept
    {
        if (! (bpm > 0.0) || ! std::isfinite (bpm))
            return 0.0;

        return barQuarters (num, den) * 60.0 / bpm;
    }

    template <typename Bar>
    void setSignature (Bar& bar, juce::int32 num, juce::int32 den) noexcept
    {
        bar.num = num;
        bar.den = den;
    }

    // The sort is stable, so boundaries at the same sample keep their capture order.
    // mergeBoundaries then keeps the first of such a pair, because their distance is 0.
    void sortBySample (std::vector<BarBoundary>& bars)
    {
        std::stable_sort (bars.begin(), bars.end(), [] (const BarBoundary& a, const BarBoundary& b) { return a.sample < b.sample; });
    }

    // Never below the current size, so a list already past maximumRepairedBars may keep its length
    // but cannot grow.
    size_t barLimitFor (const std::vector<BarBoundary>& bars) noexcept
    {
        return std::max (maximumRepairedBars, bars.size());
    }

    // Both ends count as inside.
    bool between (juce::int64 value, juce::int64 low, juce::int64 high) noexcept
    {
        return value >= low && value <= high;
    }
} // namespace

//==============================================================================
std::optional<BarSignature> signatureFromQuarters (double quarters) noexcept
{
    // A step of 6 quarter notes gives 6/4 and 4 gives 4/4; 2 and 3 both give 2/4. Below 1.5 there
    // is no answer, so callers keep the signature they had.
    if (quarters >= 5.5)
        return BarSignature { 6, 4 };

    if (quarters >= 3.5)
        return BarSignature { 4, 4 };

    if (quarters >= 1.5)
        return BarSignature { 2, 4 };

    return std::nullopt;
}

juce::int64 barLengthSamples (juce::int32 num, juce::int32 den, double bpm, double sampleRate) noexcept
{
    // The negated comparison also turns a NaN rate into 0.
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return 0;

    // Example: 2 s of bar at 48000 Hz is 96000 samples.
    return roundToSample (barSeconds (num, den, bpm) * sampleRate);
}

int nearestBarQuarters (juce::int64 gapSamples, double sampleRate, double bpm) noexcept
{
    if (gapSamples <= 0 || ! (sampleRate > 0.0) || ! (bpm > 0.0) || ! std::isfinite (sampleRate) || ! std::isfinite (bpm))
        return 0;

    // Each candidate is scored by relative error against a bar of 2, 4 or 6 quarter notes.
    // Example: 120 bpm, 44100 Hz, gap 110250 = 2.5 s; the candidates 1, 2 and 3 s give errors 1.5,
    // 0.25 and 0.167, so the answer is 6.
    const auto gapSeconds = (double) gapSamples / sampleRate;
    int best = 0;
    double bestError = 0.0;

    for (const int quarters : { 2, 4, 6 })
    {
        const auto candidate = quarters * 60.0 / bpm;
        const auto error = std::abs (gapSeconds - candidate) / candidate;

        // The strict comparison keeps the smaller candidate on a tie.
        if (best == 0 || error < bestError)
        {
            best = quarters;
            bestError = error;
        }
    }

    return bestError <= 0.18 ? best : 0;
}

bool isGapTooShort (const BarBoundary& a, const BarBoundary& b, double sampleRate) noexcept
{
    const auto gap = b.sample - a.sample;
    const auto dq = b.barStartPpq - a.barStartPpq;

    // The negated test on `dq` also fails for NaN, and pairs whose step is below 1.5 quarter notes
    // are never judged too short.
    if (gap <= 0 || ! (dq >= 1.5) || ! (sampleRate > 0.0))
        return false;

    const auto guess = signatureGuess (dq);
    const auto length = barLengthSamples (guess.num, guess.den, a.bpm, sampleRate);

    if (length < 1)
        return false;

    // Example: step 4, 120 bpm, 48000 Hz: the bar is 96000 samples and the limit 55680, so a gap
    // of 50000 is too short. With a step of 8 the guess is 6/4 (144000), and the limit becomes
    // 169920.
    const auto limit = (juce::int64) ((double) length * (dq > 6.5 ? 1.18 : 0.58));
    return gap < limit;
}

std::optional<double> tempoAtSample (const std::vector<TempoEvent>& events, juce::int64 sample) noexcept
{
    std::optional<double> tempo;

    for (const auto& event : events)
    {
        // Events exactly at `sample` count as already in force.
        if (event.sample > sample)
            break;

        tempo = event.bpm;
    }

    return tempo;
}

std::optional<TimeSigEvent> signatureAtSample (const std::vector<TimeSigEvent>& events, juce::int64 sample) noexcept
{
    std::optional<TimeSigEvent> signature;

    for (const auto& event : events)
    {
        if (event.sample > sample)
            break;

        signature = event;
    }

    return signature;
}

std::optional<TimeSigEvent> findTimeSigEventNear (const std::vector<TimeSigEvent>& events, juce::int64 sample, juce::int64 window) noexcept
{
    std::optional<TimeSigEvent> found;

    for (const auto& event : events)
    {
        // The scan keeps the latest event up to `sample` + `window`, so a later event wins over an
        // earlier one near `sample`. Example: events at 1000 and 5000, sample 4000, window 2205:
        // 5000 is chosen, being 1000 away.
        if (event.sample > sample + window)
            break;

        found = event;
    }

    if (found.has_value() && std::abs (found->sample - sample) <= window)
        return found;

    return std::nullopt;
}

//==============================================================================
void cleanBoundaries (std::vector<BarBoundary>& bars, const TimelineRecorder& pass)
{
    const auto rate = pass.sampleRate;
    const auto w5 = fiveMsWindow (rate);
    const auto w8 = eightyMsWindow (rate);
    const auto& tempoEvents = pass.tempoEvents;
    const auto& signatureEvents = pass.timeSigEvents;

    // Each pair retags only the earlier boundary, from the spacing to the one after it; the last
    // boundary is left to the second loop.
    for (size_t i = 1; i < bars.size(); ++i)
    {
        auto& previous = bars[i - 1];
        const auto& current = bars[i];
        const auto dq = current.barStartPpq - previous.barStartPpq;
        const auto gap = current.sample - previous.sample;
        // The tempo event in force at the earlier boundary, else the tempo the boundary was
        // captured with.
        const auto tempo = tempoAtSample (tempoEvents, previous.sample).value_or (previous.bpm);

        // The bar-start step and the time between the boundaries agree on a bar length.
        if (dq >= 1.5 && dq <= 6.5 && rate > 0.0 && gap > 0)
        {
            const auto guess = signatureGuess (dq);
            const auto expected = barLengthSamples (guess.num, guess.den, previous.bpm, rate);
            const auto quarters = nearestBarQuarters (gap, rate, tempo);

            // Example: step 4, 120 bpm, 48000 Hz: expected 96000 with a tolerance of 17280. A gap
            // of 100000 (2.08 s) is nearest 4 quarter notes, so the boundary becomes 4/4; had the
            // time pointed at 2 or 6, the tag would stay.
            if (expected > 0 && std::abs (gap - expected) <= (juce::int64) ((double) expected * 0.18)
                && (quarters < 1 || quarters == guess.num))
                setSignature (previous, guess.num, guess.den);
        }

        // Six quarter notes of time went by while the host's bar start moved on by four or less:
        // a 6/4 bar the host reported as shorter.
        if (rate > 0.0 && nearestBarQuarters (gap, rate, tempo) == 6
            && barQuarters (previous.num, previous.den) + 0.5 < 6.0 && dq <= 4.5)
        {
            // At 120 bpm and 48000 Hz six quarter notes are 144000 samples; the next boundary must
            // lie within the 0.08 s window of that point.
            const auto expected = roundToSample (6.0 * 60.0 / tempo * rate);
            const auto event = findTimeSigEventNear (signatureEvents, current.sample, w5);

            // A host 6/x event at the later boundary means the 6/4 begins there, so the earlier
            // boundary is left alone.
            if (std::abs (current.sample - (previous.sample + expected)) <= w8 && ! (event.has_value() && event->num == 6))
                setSignature (previous, 6, 4);
        }
    }

    // A signature the host reported on a boundary is the boundary's, unless the spacing says the
    // host's 4/4 is really the start of a 6/4 bar between two 4/4 bars.
    for (size_t i = 0; i < bars.size(); ++i)
    {
        const auto event = findTimeSigEventNear (signatureEvents, bars[i].sample, w5);

        if (! event.has_value())
            continue;

        bool keep = false;

        // Only a 4/x event on an inner boundary, preceded by a four-quarter gap and followed by a
        // six-quarter gap, can be overruled.
        if (i > 0 && i + 1 < bars.size() && rate > 0.0 && event->num == 4
            && barQuarters (event->num, event->den) + 0.5 < 6.0)
        {
            const auto tempoHere = tempoAtSample (tempoEvents, bars[i].sample).value_or (bars[i].bpm);
            const auto tempoBefore = tempoAtSample (tempoEvents, bars[i - 1].sample).value_or (bars[i - 1].bpm);

            keep = nearestBarQuarters (bars[i + 1].sample - bars[i].sample, rate, tempoHere) == 6
                   && nearestBarQuarters (bars[i].sample - bars[i - 1].sample, rate, tempoBefore) == 4;
        }

        // Otherwise the host's signature overrides whatever the spacing suggested above.
        if (! keep)
            setSignature (bars[i], event->num, event->den);
    }
}

//==============================================================================
void insertSignatureChangeBoundaries (std::vector<BarBoundary>& bars, const TimelineRecorder& pass)
{
    const auto rate = pass.sampleRate;
    const auto& events = pass.timeSigEvents;

    // The first event is the signature noted at the pass start.
    for (size_t e = 1; e < events.size(); ++e)
    {
        const auto& event = events[e];
        const auto t = event.sample;

        // The last boundary in list order that lies before the change. Boundaries pushed by
        // earlier events sit at the end of the list until a regrid sorts it.
        std::optional<BarBoundary> previousBar;

        for (const auto& bar : bars)
            if (bar.sample < t)
                previousBar = bar;

        // A change before every boundary has no bar to measure from and is skipped.
        if (! previousBar.has_value())
            continue;

        const auto previous = *previousBar;
        const auto newTempo = tempoAtSample (pass.tempoEvents, t).value_or (pass.startBpm);
        const auto lenPrevious = barLengthSamples (previous.num, previous.den, previous.bpm, rate);
        const auto lenNew = barLengthSamples (event.num, event.den, newTempo, rate);
        // Example: 4/4 at 120 bpm and 48000 Hz: lenPrevious 96000, threeQuarters 72000, so a
        // change 40000 samples after the previous boundary is early.
        const auto threeQuarters = roundToSample ((double) lenPrevious * 0.75);

        // The change came before the previous bar could have ended: it starts a bar of its own one
        // new bar after the previous one.
        const bool early = rate > 0.0 && threeQuarters >= 1 && threeQuarters > t - previous.sample;
        // Longer means more than an eighth longer. Example: 4/4 to 6/4 at the same tempo gives
        // 144000 against a threshold of 108000.
        const bool longer = lenPrevious >= 1 && lenNew > lenPrevious + lenPrevious / 8;

        const bool boundaryNearChange = std::any_of (bars.begin(), bars.end(), [t] (const BarBoundary& bar)
                                                     { return std::abs (bar.sample - t) < nearChangeSamples; });

        // A boundary within 4096 samples already stands for the change, and with no early or
        // longer change there is nothing to regrid; the later cleaning snaps its signature.
        if (boundaryNearChange && ! early && ! longer)
            continue;

        BarBoundary reference;
        // One bar of the new meter after the previous boundary; the branches below set the sample,
        // and the longer branch may replace this position.
        reference.barStartPpq = previous.barStartPpq + barQuarters (event.num, event.den);
        reference.bpm = newTempo;
        setSignature (reference, event.num, event.den);

        if (early && rate > 0.0)
        {
            // An early change starts its bar one new bar after the previous boundary, not at the
            // change itself.
            reference.sample = previous.sample + lenNew;
            bars.push_back (reference);
        }
        else if (longer && rate > 0.0)
        {
            const auto low = roundToSample ((double) lenPrevious * 0.85);
            const auto high = roundToSample ((double) lenPrevious * 1.15);
            std::optional<size_t> found;

            // Visits indices from size − 1 down to 1 and so compares each boundary with its list
            // predecessor; with fewer than two boundaries the loop does not run.
            for (size_t i = bars.size(); i-- > 1;)
            {
                if (between (bars[i].sample - bars[i - 1].sample, low, high) && bars[i].sample <= t + referenceSearchSlack)
                {
                    found = i;
                    break;
                }
            }

            if (found.has_value())
            {
                auto& bar = bars[*found];
                bar.bpm = newTempo;
                setSignature (bar, event.num, event.den);
                // The found bar becomes the reference as it is, with its own bar-start position.
                reference = bar;
            }
            else
            {
                // No bar-spaced boundary: the new bar goes one old bar after the previous
                // boundary, carrying the new tempo and signature.
                reference.sample = previous.sample + lenPrevious;
                reference.barStartPpq = previous.barStartPpq + barQuarters (previous.num, previous.den);
                bars.push_back (reference);
            }
        }
        else
        {
            // Neither early nor longer and no boundary near: the change itself marks the bar
            // start.
            reference.sample = t;
            bars.push_back (reference);
        }

        if ((early || longer) && rate > 0.0)
            regridAfterSignatureChange (bars, reference,
                                        { previous.bpm, previous.num, previous.den },
                                        { newTempo, event.num, event.den },
                                        pass);
    }
}

//==============================================================================
void regridAfterSignatureChange (std::vector<BarBoundary>& bars, const BarBoundary& reference,
                                 BarMeter oldMeter, BarMeter newMeter, const TimelineRecorder& pass)
{
    const auto rate = pass.sampleRate;
    const auto lenOld = barLengthSamples (oldMeter.num, oldMeter.den, oldMeter.bpm, rate);
    const auto lenNew = barLengthSamples (newMeter.num, newMeter.den, newMeter.bpm, rate);

    // Without a length on both sides there is no grid to lay (and stepping by 0 would never end).
    if (lenOld < 1 || lenNew < 1)
        return;

    // Example: old 96000, new 144000: low 110400, high 151200, oldLow 81600 and oldHigh 110400. A
    // gap in [low, high] is spaced like neither meter alone.
    const auto low = roundToSample ((double) std::min (lenOld, lenNew) * 1.15);
    const auto high = roundToSample ((double) std::max (lenOld, lenNew) * 1.05);
    const auto oldLow = roundToSample ((double) lenOld * 0.85);
    const auto oldHigh = roundToSample ((double) lenOld * 1.15);
    const auto windowEnd = reference.sample + high;
    const auto newQuarters = barQuarters (newMeter.num, newMeter.den);
    const auto limit = barLimitFor (bars);

    // Boundaries within one new bar plus 5 % after the reference are dropped outright. This runs
    // before the sort, so it covers pushed boundaries too.
    bars.erase (std::remove_if (bars.begin(), bars.end(), [&] (const BarBoundary& bar)
                                { return bar.sample > reference.sample && bar.sample <= windowEnd; }),
                bars.end());
    sortBySample (bars);

    // Walk from the reference to the next boundary that lies beyond one new bar: drop it when it
    // is spaced like a bar of either meter, else lay a new bar and walk on. Bars are laid only
    // before that boundary, so the sorted list is searched with one index.
    std::vector<bool> removed (bars.size(), false);
    std::vector<BarBoundary> laid;
    auto pos = reference.sample;
    // Bars laid so far; each laid bar's bar start lies `k` new bars after the reference's.
    juce::int64 k = 0;
    size_t next = 0;

    for (;;)
    {
        const auto target = pos + lenNew;

        // The list is sorted, so this also skips every boundary before `pos` and the ones dropped
        // so far.
        while (next < bars.size() && (removed[next] || bars[next].sample <= pos + nearChangeSamples))
            ++next;

        // The walk ends when no boundary is left or the next one comes within one new bar of
        // `pos`: from there the captured grid takes over.
        if (next >= bars.size() || bars[next].sample <= target + nearChangeSamples)
            break;

        const auto candidate = bars[next].sample;
        const auto gap = candidate - pos;

        if (between (gap, low, high) || (lenNew > lenOld && between (gap, oldLow, oldHigh)))
        {
            // All boundaries at that same sample are dropped together; `pos` stays, and the next
            // boundary is tested against the same target.
            for (auto i = next; i < bars.size() && bars[i].sample == candidate; ++i)
                removed[i] = true;

            continue;
        }

        // Laying stops at the cap from barLimitFor, which keeps the walk finite even for very long
        // gaps.
        if (bars.size() + laid.size() >= limit)
            break;

        ++k;
        auto bar = reference;
        bar.sample = target;
        bar.barStartPpq = reference.barStartPpq + (double) k * newQuarters;
        laid.push_back (bar);
        pos = target;
    }

    // Kept boundaries and laid bars are sorted together, so laid bars fall between the captured
    // ones.
    std::vector<BarBoundary> merged;
    merged.reserve (bars.size() + laid.size());

    for (size_t i = 0; i < bars.size(); ++i)
        if (! removed[i])
            merged.push_back (bars[i]);

    merged.insert (merged.end(), laid.begin(), laid.end());
    sortBySample (merged);

    // Drop what still sits a bar of the other meter after a kept bar from the reference on. As in
    // the walk above, only a boundary beyond one new bar is suspect: when bars got longer, one new
    // bar lies inside [low, high] itself, and dropping it would remove every second bar.
    std::vector<BarBoundary> kept;
    kept.reserve (merged.size());

    for (const auto& bar : merged)
    {
        if (! kept.empty())
        {
            const auto& last = kept.back();
            const auto distance = bar.sample - last.sample;

            // Only distances measured from a kept bar at or after the reference count. Before it
            // the old grid is left as it is.
            if (last.sample >= reference.sample && distance > lenNew + nearChangeSamples
                && (between (distance, low, high) || (lenNew > lenOld && between (distance, oldLow, oldHigh))))
                continue;
        }

        kept.push_back (bar);
    }

    bars = std::move (kept);
}

//==============================================================================
std::vector<BarBoundary> mergeBoundaries (std::vector<BarBoundary> bars, const TimelineRecorder& pass)
{
    const auto rate = pass.sampleRate;
    // Sorting first lets each boundary be compared only with the last one kept.
    sortBySample (bars);

    std::vector<BarBoundary> kept;
    kept.reserve (bars.size());

    for (const auto& bar : bars)
    {
        if (kept.empty())
        {
            kept.push_back (bar);
            continue;
        }

        auto& last = kept.back();
        const auto dq = bar.barStartPpq - last.barStartPpq;

        if (std::abs (dq) < ppqEpsilon)
        {
            // The same bar start again: the later report wins, unless it is the same block.
            const auto distance = bar.sample - last.sample;

            // Equal samples keep the earlier report; a repeat exactly 8192 samples later is the
            // same block reported twice.
            if (distance > 0 && distance != repeatedBlockDistance)
                last = bar;

            continue;
        }

        const auto shortest = std::min (barQuarters (last.num, last.den), barQuarters (bar.num, bar.den));

        // A step of about a bar or more that arrives far too soon is dropped. Boundaries with a
        // negative bar start are never dropped here.
        if (rate > 0.0 && bar.sample > last.sample && last.barStartPpq >= 0.0 && dq >= shortest - 0.05
            && isGapTooShort (last, bar, rate))
            continue;

        // Steps below 1.5 quarter notes, including bar starts that went backwards, are kept only
        // when the shorter signature's bar is no longer than the step plus 0.05.
        if (dq < 1.5)
        {
            if (dq >= shortest - 0.05)
                kept.push_back (bar);

            continue;
        }

        // Without a rate isGapTooShort is false, so every step of 1.5 or more is kept; a kept step
        // retags the earlier boundary from its length.
        if (! isGapTooShort (last, bar, rate))
        {
            if (const auto signature = signatureFromQuarters (dq))
                setSignature (last, signature->num, signature->den);

            kept.push_back (bar);
        }
    }

    return kept;
}

//==============================================================================
void fillBoundaryGaps (std::vector<BarBoundary>& bars, const TimelineRecorder& pass)
{
    const auto rate = pass.sampleRate;

    if (bars.size() < 2 || ! (rate > 0.0))
        return;

    const auto w5 = fiveMsWindow (rate);
    const auto& tempoEvents = pass.tempoEvents;
    const auto& signatureEvents = pass.timeSigEvents;
    const auto limit = barLimitFor (bars);

    sortBySample (bars);

    std::vector<BarBoundary> filled;
    filled.reserve (bars.size());
    // Each following boundary is reached by laying bars after the last entry until the gap is
    // short enough.
    filled.push_back (bars.front());

    for (size_t i = 1; i < bars.size(); ++i)
    {
        const auto& next = bars[i];

        for (;;)
        {
            const auto previous = filled.back();

            // A signature change to longer bars between the two explains a long gap.
            const auto signatureBefore = signatureAtSample (signatureEvents, previous.sample);
            // The host's signature at the earlier boundary, else the boundary's own, sets the bar
            // length before any change.
            const auto numBefore = signatureBefore.has_value() ? signatureBefore->num : previous.num;
            const auto denBefore = signatureBefore.has_value() ? signatureBefore->den : previous.den;
            const auto secondsBefore = barSeconds (numBefore, denBefore, tempoAtSample (tempoEvents, previous.sample).value_or (previous.bpm));

            const bool longerBarsBetween = std::any_of (signatureEvents.begin(), signatureEvents.end(), [&] (const TimeSigEvent& event)
            {
                if (event.sample <= previous.sample || event.sample >= next.sample)
                    return false;

                const auto secondsAfter = barSeconds (event.num, event.den, tempoAtSample (tempoEvents, event.sample).value_or (previous.bpm));
                // Longer means at least 8 % more time per bar and a longer bar in quarter notes
                // than the earlier boundary's own signature.
                return secondsBefore * 1.08 < secondsAfter
                       && previous.num * 4.0 / previous.den + 0.01 < event.num * 4.0 / event.den;
            });

            if (longerBarsBetween)
            {
                filled.push_back (next);
                break;
            }

            const auto tempo = tempoAtSample (tempoEvents, previous.sample).value_or (previous.bpm);
            const auto length = barLengthSamples (previous.num, previous.den, tempo, rate);

            // Example: 4/4 at 120 bpm, 48000 Hz: the bar is 96000 samples and the threshold
            // 129600. A next boundary 300000 after gets bars at +96000 and +192000; the last gap,
            // 108000, ends the loop.
            if (length < 1 || next.sample - previous.sample <= roundToSample ((double) length * 1.35)
                || filled.size() + (bars.size() - i) >= limit)
            {
                filled.push_back (next);
                break;
            }

            BarBoundary inserted;
            inserted.sample = previous.sample + length;
            inserted.barStartPpq = previous.barStartPpq + barQuarters (previous.num, previous.den);
            inserted.bpm = tempo;
            setSignature (inserted, previous.num, previous.den);

            // A host signature event within the window of the new bar overrides the copied
            // signature.
            if (const auto event = findTimeSigEventNear (signatureEvents, inserted.sample, w5))
                setSignature (inserted, event->num, event->den);

            filled.push_back (inserted);
        }
    }

    bars = std::move (filled);
}

//==============================================================================
std::vector<NumberedBar> repairBoundaries (const TimelineRecorder& pass)
{
    if (pass.boundaries.empty())
        return {};

    auto bars = pass.boundaries;
    cleanBoundaries (bars, pass);
    // Cleaning keeps the length, so this is the number of captured boundaries.
    const auto capturedCount = bars.size();

    if (capturedCount < manyBoundaries)
        insertSignatureChangeBoundaries (bars, pass);

    bars = mergeBoundaries (std::move (bars), pass);
    cleanBoundaries (bars, pass);

    // Example: 100 captured boundaries with 90 or more left after merging count as few lost, so no
    // gaps are filled; integer division rounds the threshold down.
    const bool fewLost = capturedCount >= manyBoundaries && bars.size() >= capturedCount * 9 / 10;

    if (! fewLost && pass.sampleRate > 0.0)
    {
        fillBoundaryGaps (bars, pass);
        bars = mergeBoundaries (std::move (bars), pass);
        cleanBoundaries (bars, pass);
    }

    std::vector<NumberedBar> numbered;
    numbered.reserve (bars.size());
    // Numbers follow sample order from 1 upward, whatever the bar-start positions say.
    juce::int32 number = 1;

    for (const auto& bar : bars)
        numbered.push_back ({ bar.sample, number++, bar.bpm, bar.num, bar.den });

    return numbered;
}

//==============================================================================
namespace
{
    // `bpm` is the tempo given to the bar; `announceBpm` is the first tempo event in the bar that
    // differs from it, else the bar's captured tempo if that differs, else `bpm`.
    struct BarTempo
    {
        double bpm = 120.0;
        double announceBpm = 120.0;
    };

    BarTempo tempoOfBar (const NumberedBar& bar, juce::int64 start, juce::int64 end, double rate,
                         const std::vector<TempoEvent>& events)
    {
        // The tempo in force by the end of the bar's first beat (a change reported a little late
        // still belongs to the bar); else the first change inside the bar; else the bar's own.
        auto firstBeatEnd = start;

        if (start < end && rate > 0.0)
        {
            // Example: 4/4 at 120 bpm, 48000 Hz: the beat is 24000 samples, capped at a quarter of
            // the bar's span and at least 1.
            const auto beat = barLengthSamples (bar.num, bar.den, bar.bpm, rate) / std::max<juce::int32> (bar.num, 1);
            firstBeatEnd = start + std::min (std::max<juce::int64> (beat, 1), (end - start) / 4);
        }

        std::optional<double> beforeFirstBeatEnd, firstInBar;

        for (const auto& event : events)
        {
            // Only events from the bar's start up to, but not including, the next bar's start
            // count.
            if (event.sample < start || event.sample >= end)
                continue;

            if (! firstInBar.has_value())
                firstInBar = event.bpm;

            if (event.sample < firstBeatEnd)
                beforeFirstBeatEnd = event.bpm;
        }

        BarTempo tempo;
        // Example: events at start + 10000 (100 bpm) and start + 50000 (140 bpm) with the first
        // beat ending at start + 24000: bpm 100, and announceBpm becomes 140.
        tempo.bpm = beforeFirstBeatEnd.value_or (firstInBar.value_or (bar.bpm));
        tempo.announceBpm = tempo.bpm;

        std::optional<double> differing;

        for (const auto& event : events)
            if (event.sample >= start && event.sample < end && std::abs (event.bpm - tempo.bpm) > tempoEpsilon)
            {
                differing = event.bpm;
                break;
            }

        if (differing.has_value())
            tempo.announceBpm = *differing;
        else if (std::abs (bar.bpm - tempo.bpm) > tempoEpsilon)
            tempo.announceBpm = bar.bpm;

        // No tempo event in the bar: trust its measured length when it is close to the tempo.
        if (! firstInBar.has_value() && end > start)
        {
            const auto seconds = (double) (end - start) / rate;
            // Quarter notes per minute for an n/d bar of this duration. Example: 4/4 lasting 2.1 s
            // gives 114.29; against 120 that differs by 5.71, which is above 1 and under 15 %, so
            // 114.29 is used; announceBpm stays as chosen.
            const auto derived = bar.num * 240.0 / (bar.den * seconds);

            if (derived > 0.0 && std::isfinite (derived) && std::abs (derived - tempo.bpm) > 1.0
                && std::abs (derived - tempo.bpm) / derived < 0.15)
                tempo.bpm = derived;
        }

        return tempo;
    }
} // namespace

std::optional<Timeline> buildTimelineFromBoundaries (const std::vector<NumberedBar>& bars, double sampleRate,
                                                     const TimelineRecorder& pass)
{
    if (bars.empty() || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate) || pass.maxSample <= pass.startSample)
        return std::nullopt;

    // Example: a first bar at −1000 with the pass starting at 0 gives a shift of 1000, so every
    // position in the timeline is 0 or later.
    const auto lowest = std::min (bars.front().sample, pass.startSample);
    const auto shift = lowest < 0 ? -lowest : (juce::int64) 0;

    Timeline timeline;
    timeline.sampleRate = sampleRate;
    timeline.totalSamples = pass.maxSample + shift;
    timeline.analysisStartSample = pass.startSample + shift;
    timeline.analysisStartBar = bars.front().bar;
    timeline.totalBars = bars.back().bar;
    timeline.barSampleMap.reserve (bars.size());

    std::vector<BarTempo> tempos;
    tempos.reserve (bars.size());

    for (size_t i = 0; i < bars.size(); ++i)
    {
        const auto start = bars[i].sample;
        // The last bar runs to the pass's end; both ends are on the unshifted axis, as the tempo
        // events are.
        const auto end = i + 1 < bars.size() ? bars[i + 1].sample : pass.maxSample;
        tempos.push_back (tempoOfBar (bars[i], start, end, sampleRate, pass.tempoEvents));
        timeline.barSampleMap.push_back ({ bars[i].bar, start + shift });
    }

    // The first bar always gets a tempo entry.
    timeline.tempoChanges.push_back ({ bars.front().bar, 1.0, tempos.front().bpm, tempos.front().announceBpm });

    // Each tempo is compared with the last entry, not the previous bar, so small steps add up
    // until they pass tempoEpsilon.
    for (size_t i = 1; i < bars.size(); ++i)
        if (std::abs (tempos[i].bpm - timeline.tempoChanges.back().bpm) > tempoEpsilon)
            timeline.tempoChanges.push_back ({ bars[i].bar, 1.0, tempos[i].bpm, tempos[i].announceBpm });

    juce::int32 previousNum = 0, previousDen = 0;

    for (const auto& bar : bars)
    {
        // The first bar differs from the 0/0 start unless its own signature is 0/0, so this list
        // stays empty only in that case.
        if (bar.num != previousNum || bar.den != previousDen)
            timeline.timeSigChanges.push_back ({ bar.bar, bar.num, bar.den });

        previousNum = bar.num;
        previousDen = bar.den;
    }

    if (timeline.timeSigChanges.empty())
    {
        for (const auto& event : pass.timeSigEvents)
        {
            auto at = bars.back().bar;

            for (const auto& bar : bars)
                if (bar.sample + 512 >= event.sample)
                {
                    at = bar.bar;
                    break;
                }

            timeline.timeSigChanges.push_back ({ at, event.num, event.den });
        }
    }

    return timeline;
}
