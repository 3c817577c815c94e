/*
 * Tests how recorded bar boundaries are repaired into a numbered timeline. The steps covered are
 * merging repeated or backward bar starts, filling gaps, regridding after signature changes, and
 * deriving per-bar tempo and signature changes. `passWith` stands up a finished TimelineRecorder
 * at 44100 Hz with the given boundaries, extent and events, and marks a bar position as seen.
 * Tests either call the free repair steps directly or go through the recorder's repairBoundaries,
 * buildTimelineFromBoundaries and finalizeTimeline.
 */
#include "engine/BoundaryRepair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double rate = 44100.0;
    // At 120 BPM a quarter lasts 0.5 s, so 4 quarters last 2 s, which is 88200 samples.
    constexpr juce::int64 bar4 = 88200; // a 4/4 bar at 120 BPM and 44100 Hz

    BarBoundary boundary (juce::int64 sample, double barStartPpq, double bpm = 120.0, juce::int32 num = 4, juce::int32 den = 4)
    {
        return { sample, barStartPpq, bpm, num, den };
    }

    /** A finished pass as the recorder leaves it: its boundaries, events and extent. */
    TimelineRecorder passWith (std::vector<BarBoundary> boundaries, juce::int64 maxSample,
                               std::vector<TempoEvent> tempo = { { 0, 120.0 } },
                               std::vector<TimeSigEvent> signatures = { { 0, 4, 4 } })
    {
        TimelineRecorder pass;
        pass.sampleRate = rate;
        // The pass starts at its first boundary, or at 0 when there are none.
        pass.startSample = boundaries.empty() ? 0 : boundaries.front().sample;
        pass.maxSample = maxSample;
        pass.boundaries = std::move (boundaries);
        pass.tempoEvents = std::move (tempo);
        pass.timeSigEvents = std::move (signatures);
        pass.barPositionSeen = true;
        return pass;
    }

    /** `count` 4/4 bars at 120 BPM from sample 0. */
    std::vector<BarBoundary> regularBars (int count)
    {
        std::vector<BarBoundary> bars;

        for (int i = 0; i < count; ++i)
            bars.push_back (boundary (i * bar4, i * 4.0));

        return bars;
    }

    // Overloads reduce either kind of bar list to its samples so the order of the repaired list
    // can be compared in one check.
    std::vector<juce::int64> samplesOf (const std::vector<NumberedBar>& bars)
    {
        std::vector<juce::int64> samples;

        for (const auto& bar : bars)
            samples.push_back (bar.sample);

        return samples;
    }

    std::vector<juce::int64> samplesOf (const std::vector<BarBoundary>& bars)
    {
        std::vector<juce::int64> samples;

        for (const auto& bar : bars)
            samples.push_back (bar.sample);

        return samples;
    }
} // namespace

// Eight evenly spaced bars keep their samples and are numbered 1 to 8. The whole timeline then has
// one tempo change and one signature change, both on bar 1.
TEST (BoundaryRepair, a_clean_grid_comes_out_unchanged_with_one_tempo_and_one_signature)
{
    const auto pass = passWith (regularBars (8), 8 * bar4);
    const auto timeline = pass.finalizeTimeline (rate);

    ASSERT_TRUE (timeline.has_value());
    EXPECT_EQ (timeline->totalBars, 8);
    EXPECT_EQ (timeline->analysisStartBar, 1);
    EXPECT_EQ (timeline->totalSamples, 8 * bar4);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (timeline->barSampleMap[(size_t) i].bar, i + 1);
        EXPECT_EQ (timeline->barSampleMap[(size_t) i].sample, i * bar4);
    }

    ASSERT_EQ (timeline->tempoChanges.size(), 1u);
    EXPECT_EQ (timeline->tempoChanges[0].bar, 1);
    EXPECT_EQ (timeline->tempoChanges[0].beatInBar, 1.0);
    EXPECT_EQ (timeline->tempoChanges[0].bpm, 120.0);
    ASSERT_EQ (timeline->timeSigChanges.size(), 1u);
    EXPECT_EQ (timeline->timeSigChanges[0].bar, 1);
    EXPECT_EQ (timeline->timeSigChanges[0].num, 4);
    EXPECT_EQ (timeline->timeSigChanges[0].den, 4);
}

// The gap is read in quarters as seconds times bpm/60. 88200 gives 4 and 132300 gives 6. 110250 (5
// quarters) reads as 6, and 100000 (about 4.5) reads as 4. 66150 (3 quarters) gives 0, as do a
// tempo of 0 and a gap of 0.
TEST (BoundaryRepair, a_gap_reads_as_the_nearest_bar_of_two_four_or_six_quarters)
{
    struct Case { juce::int64 gap; double bpm; int quarters; };

    for (const auto& c : { Case { 88200, 120.0, 4 }, Case { 132300, 120.0, 6 }, Case { 110250, 120.0, 6 },
                           Case { 100000, 120.0, 4 }, Case { 66150, 120.0, 0 }, Case { 44100, 120.0, 2 },
                           Case { 88200, 0.0, 0 }, Case { 0, 120.0, 0 } })
        EXPECT_EQ (nearestBarQuarters (c.gap, rate, c.bpm), c.quarters) << c.gap << " at " << c.bpm;
}

// A bar start step of 4 quarters at 120 BPM expects 88200 samples. Arriving at 50000 is too short,
// but 60000 is not. At tempo 0 nothing is ever too short.
TEST (BoundaryRepair, a_boundary_far_sooner_than_its_bar_start_step_says_is_too_short)
{
    EXPECT_TRUE (isGapTooShort (boundary (0, 0.0), boundary (50000, 4.0), rate));
    EXPECT_FALSE (isGapTooShort (boundary (0, 0.0), boundary (60000, 4.0), rate));
    EXPECT_FALSE (isGapTooShort (boundary (0, 0.0, 0.0), boundary (50000, 4.0), rate)) << "no bar length at tempo 0";
}

// Two reports of bar start 0.0 collapse to one. A second report 300 samples on replaces the first,
// but one 8192 samples on leaves the report at 0 in place.
TEST (BoundaryRepair, a_repeated_bar_start_keeps_the_later_report_unless_it_is_the_same_block)
{
    struct Case { juce::int64 later; juce::int64 kept; };

    for (const auto& c : { Case { 300, 300 }, Case { 0, 0 }, Case { 8192, 0 } })
    {
        const auto pass = passWith ({}, 0);
        const auto merged = mergeBoundaries ({ boundary (0, 0.0), boundary (c.later, 0.0), boundary (bar4 + 300, 4.0) }, pass);

        ASSERT_EQ (merged.size(), 2u) << c.later;
        EXPECT_EQ (merged[0].sample, c.kept) << c.later;
    }
}

// The bar start of 0.0 after 4.0 is dropped, and the following 12.0 is kept because it still moves
// forward.
TEST (BoundaryRepair, a_bar_start_that_went_backwards_is_dropped)
{
    const auto pass = passWith ({}, 0);
    const auto merged = mergeBoundaries ({ boundary (0, 0.0), boundary (bar4, 4.0), boundary (2 * bar4, 0.0), boundary (3 * bar4, 12.0) }, pass);

    EXPECT_EQ (samplesOf (merged), (std::vector<juce::int64> { 0, bar4, 3 * bar4 }));
}

TEST (BoundaryRepair, a_bar_start_one_bar_on_after_two_bars_of_time_keeps_the_later_report)
{
    // Gap filling lays a bar one bar after the earlier boundary, with the bar start one bar on;
    // the merge then takes the later report of that same bar start in its place.
    auto bars = regularBars (3);
    // The bar start steps from 8 to 12, one bar, across two bars of time (2*bar4 to 4*bar4).
    bars.push_back (boundary (4 * bar4, 12.0));
    bars.push_back (boundary (5 * bar4, 16.0));
    const auto pass = passWith (bars, 6 * bar4);

    auto filled = bars;
    fillBoundaryGaps (filled, pass);
    EXPECT_EQ (samplesOf (filled), (std::vector<juce::int64> { 0, bar4, 2 * bar4, 3 * bar4, 4 * bar4, 5 * bar4 }));

    EXPECT_EQ (samplesOf (pass.repairBoundaries()), (std::vector<juce::int64> { 0, bar4, 2 * bar4, 4 * bar4, 5 * bar4 }));
}

// The bar start steps from 12 to 20 (8 quarters) across two bars of time. The repair keeps one
// boundary at 3*bar4 marked 6/4 and goes back to 4/4 after it.
TEST (BoundaryRepair, a_bar_start_stepping_by_eight_quarters_makes_one_six_four_bar_over_both)
{
    auto bars = regularBars (4);
    bars.push_back (boundary (5 * bar4, 20.0));
    bars.push_back (boundary (6 * bar4, 24.0));
    const auto pass = passWith (bars, 7 * bar4);

    const auto repaired = pass.repairBoundaries();

    EXPECT_EQ (samplesOf (repaired), (std::vector<juce::int64> { 0, bar4, 2 * bar4, 3 * bar4, 5 * bar4, 6 * bar4 }));
    ASSERT_EQ (repaired.size(), 6u);
    EXPECT_EQ (repaired[3].num, 6);
    EXPECT_EQ (repaired[3].den, 4);
    EXPECT_EQ (repaired[4].num, 4);
}

// The expected flags show how the repair depends on the number of reports. With 40 bars, the
// signature change gets a boundary and the gap is filled. With 62 bars and no duplicates, neither
// happens. With 8 duplicates among 68 reports, more than a tenth are merged away, so the gap is
// filled but the signature change still gets no boundary.
TEST (BoundaryRepair, many_boundaries_get_no_signature_bars_and_gap_filling_only_after_heavy_merging)
{
    // A change to 2/4 reported late in bar 6 (it would get a bar of its own), and bars 12 and 13
    // not reported: one step of 12 quarters over three bars of time, read as a 6/4 bar and then
    // filled with a second bar. `duplicates` bars are reported twice, 300 samples apart.
    const auto signatureChange = 5 * bar4 + 70000;

    const auto make = [] (int count, int duplicates)
    {
        std::vector<BarBoundary> bars;

        for (int i = 0; i < count; ++i)
            if (i != 11 && i != 12)
                bars.push_back (boundary (i * bar4, i * 4.0));

        for (int i = 20; i < 20 + duplicates; ++i)
            bars.push_back (boundary (i * bar4 + 300, i * 4.0));

        return bars;
    };

    struct Case { const char* what; int count; int duplicates; bool signatureBar; bool filled; };

    for (const auto& c : { Case { "fewer than 55", 40, 0, true, true },
                           Case { "60 reported well", 62, 0, false, false },
                           Case { "60 with more than a tenth merged away", 62, 8, false, true } })
    {
        const auto pass = passWith (make (c.count, c.duplicates), c.count * bar4, { { 0, 120.0 } },
                                    { { 0, 4, 4 }, { signatureChange, 2, 4 } });
        const auto samples = samplesOf (pass.repairBoundaries());

        const bool hasSignatureBar = std::find (samples.begin(), samples.end(), signatureChange) != samples.end();
        const bool hasFilledBar = std::any_of (samples.begin(), samples.end(), [] (juce::int64 s) { return s > 10 * bar4 && s < 13 * bar4; });

        EXPECT_EQ (hasSignatureBar, c.signatureBar) << c.what;
        EXPECT_EQ (hasFilledBar, c.filled) << c.what;
    }
}

TEST (BoundaryRepair, a_bar_without_tempo_events_takes_its_measured_tempo_only_when_close)
{
    struct Case { const char* what; juce::int64 length; double bpm; };

    // Measured tempo is 4 quarters times 60 over the bar's seconds. A bar of bar4*1.02 lasts 2.04
    // s, giving about 117.6 BPM, which is taken. A bar 20 % longer keeps 120, and one only 0.5 BPM
    // off also keeps 120.
    for (const auto& c : { Case { "2 % slower", (juce::int64) (bar4 * 1.02), 4 * 240.0 / (4 * (bar4 * 1.02 / rate)) },
                           Case { "20 % slower", (juce::int64) (bar4 * 1.2), 120.0 },
                           Case { "0.5 BPM slower", (juce::int64) std::llround (4 * 60.0 / 119.5 * rate), 120.0 } })
    {
        // There are no tempo or signature events, so each bar's tempo can only come from its
        // boundary or from its measured length.
        const auto pass = passWith ({}, 2 * c.length, {}, {});
        const std::vector<NumberedBar> bars { { 0, 1, 120.0, 4, 4 }, { c.length, 2, 120.0, 4, 4 } };
        const auto timeline = pass.buildTimelineFromBoundaries (bars, rate);

        ASSERT_TRUE (timeline.has_value()) << c.what;
        EXPECT_NEAR (timeline->tempoChanges.front().bpm, c.bpm, 1.0e-6) << c.what;
        EXPECT_NEAR (timeline->tempoChanges.front().announceBpm, 120.0, 1.0e-9) << c.what;
    }
}

// A beat at 120 BPM is 22050 samples. An event at 44100 falls on the third beat, which is after
// the first one. An event at 10000 falls inside the first beat.
TEST (BoundaryRepair, a_tempo_change_inside_a_bar_sets_the_bar_tempo_and_the_announced_one)
{
    const std::vector<NumberedBar> bars { { 0, 1, 120.0, 4, 4 }, { bar4, 2, 120.0, 4, 4 } };

    // After the first beat: the bar takes 140 and announces the 120 its boundary carried.
    const auto late = passWith ({}, 2 * bar4, { { 44100, 140.0 } }, {}).buildTimelineFromBoundaries (bars, rate);
    ASSERT_TRUE (late.has_value());
    EXPECT_EQ (late->tempoChanges.front().bpm, 140.0);
    EXPECT_EQ (late->tempoChanges.front().announceBpm, 120.0);

    // With 120 inside the first beat: the bar keeps 120 and announces the coming 140.
    const auto early = passWith ({}, 2 * bar4, { { 10000, 120.0 }, { 44100, 140.0 } }, {}).buildTimelineFromBoundaries (bars, rate);
    ASSERT_TRUE (early.has_value());
    EXPECT_EQ (early->tempoChanges.front().bpm, 120.0);
    EXPECT_EQ (early->tempoChanges.front().announceBpm, 140.0);
}

// No bars, a rate of 0 or a pass length of 0 each give no timeline. Repairing a pass with no
// boundaries gives an empty list.
TEST (BoundaryRepair, no_timeline_without_bars_rate_or_pass_length)
{
    const std::vector<NumberedBar> bars { { 0, 1, 120.0, 4, 4 } };

    EXPECT_FALSE (passWith ({}, bar4).buildTimelineFromBoundaries ({}, rate).has_value());
    EXPECT_FALSE (passWith ({}, bar4).buildTimelineFromBoundaries (bars, 0.0).has_value());
    EXPECT_FALSE (passWith ({}, 0).buildTimelineFromBoundaries (bars, rate).has_value());
    EXPECT_TRUE (passWith ({}, 0).repairBoundaries().empty());
}

// Every bar is moved on by 1000 so the first lands at 0. The total becomes (2*bar4 - 1000) -
// (-1000), which is 2*bar4.
TEST (BoundaryRepair, bars_before_the_sample_origin_are_shifted_onto_it)
{
    auto pass = passWith ({}, 2 * bar4 - 1000);
    pass.startSample = -1000;
    const std::vector<NumberedBar> bars { { -1000, 1, 120.0, 4, 4 }, { bar4 - 1000, 2, 120.0, 4, 4 } };
    const auto timeline = pass.buildTimelineFromBoundaries (bars, rate);

    ASSERT_TRUE (timeline.has_value());
    EXPECT_EQ (timeline->analysisStartSample, 0);
    EXPECT_EQ (timeline->barSampleMap[0].sample, 0);
    EXPECT_EQ (timeline->barSampleMap[1].sample, bar4);
    EXPECT_EQ (timeline->totalSamples, 2 * bar4);
}

// At 1e6 BPM a bar lasts 240/1e6 s, about 10.6 samples. Each extreme must still finish with at
// least one bar and at most the cap plus the boundaries and signature events. The bars must be
// numbered consecutively, and the timeline must count the same bars.
TEST (BoundaryRepair, a_tempo_of_zero_or_a_vanishing_bar_length_never_hangs_the_repair)
{
    struct Case { const char* what; double bpm; double eventBpm; };

    for (const auto& c : { Case { "tempo 0", 0.0, 0.0 },
                           Case { "a tempo so high a bar lasts 11 samples", 1.0e6, 1.0e6 },
                           Case { "a tempo too high for any bar", 1.0e300, 1.0e300 } })
    {
        // Bars far apart, with signature changes that ask for inserted bars and a regrid.
        std::vector<BarBoundary> bars { boundary (0, 0.0, c.bpm), boundary (10'000'000, 4.0, c.bpm), boundary (30'000'000, 8.0, c.bpm) };
        auto pass = passWith (bars, 40'000'000, { { 0, c.eventBpm } },
                              { { 0, 4, 4 }, { 5'000'000, 6, 4 }, { 10'000'100, 3, 4 }, { 20'000'000, 7, 8 } });

        const auto repaired = pass.repairBoundaries();
        EXPECT_GE (repaired.size(), 1u) << c.what;
        EXPECT_LE (repaired.size(), maximumRepairedBars + bars.size() + pass.timeSigEvents.size()) << c.what;

        for (size_t i = 1; i < repaired.size(); ++i)
            EXPECT_EQ (repaired[i].bar, repaired[i - 1].bar + 1);

        const auto timeline = pass.finalizeTimeline (rate);
        ASSERT_TRUE (timeline.has_value()) << c.what;
        EXPECT_EQ ((size_t) timeline->totalBars, repaired.size()) << c.what;
    }

    // A pass whose rate is unknown builds nothing and inserts nothing.
    auto noRate = passWith (regularBars (3), 3 * bar4);
    noRate.sampleRate = 0.0;
    EXPECT_EQ (noRate.repairBoundaries().size(), 3u);
    EXPECT_FALSE (noRate.finalizeTimeline (0.0).has_value());
}

TEST (BoundaryRepair, a_regrid_lays_bars_of_the_new_meter_up_to_the_next_reported_bar)
{
    // 4/4 at 120 turns into 3/4 at bar 3; the host reported nothing between bar 3 and bar 6.
    const auto bar3 = 66150;
    std::vector<BarBoundary> bars { boundary (0, 0.0), boundary (bar4, 4.0), boundary (2 * bar4, 8.0, 120.0, 3, 4),
                                    boundary (2 * bar4 + 3 * bar3, 17.0, 120.0, 3, 4) };
    const auto pass = passWith (bars, 2 * bar4 + 4 * bar3);

    // Two 3/4 bars are laid after bars[2], up to the reported bar at 2*bar4 + 3*bar3. The first
    // inserted bar starts at 8 + 3 = 11 quarters.
    regridAfterSignatureChange (bars, bars[2], { 120.0, 4, 4 }, { 120.0, 3, 4 }, pass);

    EXPECT_EQ (samplesOf (bars), (std::vector<juce::int64> { 0, bar4, 2 * bar4, 2 * bar4 + bar3, 2 * bar4 + 2 * bar3, 2 * bar4 + 3 * bar3 }));
    ASSERT_EQ (bars.size(), 6u);
    EXPECT_EQ (bars[3].barStartPpq, 11.0);
    EXPECT_EQ (bars[4].num, 3);
}
