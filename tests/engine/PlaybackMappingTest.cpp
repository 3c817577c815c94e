/*
 * Checks how host playback positions become timeline samples, bar numbers and a yes/no for cue
 * playback across the four host kinds. Small builders make host positions (At) and timelines
 * (recorded passes, imported maps with count-in bars, hand-made maps), and each timeline is
 * finished by prepareQueries before use. Table-driven cases run each function per host kind under
 * SCOPED_TRACE, so a failure names its case and kind. BarCounter state carries from call to call,
 * so counter cases feed positions in order and build a fresh counter wherever a case must start
 * clean. Later cases cover int64 overflow, allocation-free calls, LV2 bar counts and agreement
 * between the prepared lookup and the plain walk.
 */
#include "engine/PlaybackMapping.h"

#include "harness/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
    using Position = juce::AudioPlayHead::PositionInfo;

    /** A host position holding only the fields a case gives; playing unless stopped. */
    class At
    {
    public:
        // Playing is set by default, so each case plays unless it chains stopped(). Every other
        // field stays unset until a setter names it, which is how cases model hosts that report
        // only some fields.
        At() { info.setIsPlaying (true); }

        // Each setter returns *this, so a case reads as one chain, for example At().bars (1).ppq
        // (0.0).
        At& samples (juce::int64 s)  { info.setTimeInSamples (s); return *this; }
        At& seconds (double s)       { info.setTimeInSeconds (s); return *this; }
        At& ppq (double q)           { info.setPpqPosition (q); return *this; }
        At& barStart (double q)      { info.setPpqPositionOfLastBarStart (q); return *this; }
        At& bars (juce::int64 count) { info.setBarCount (count); return *this; }
        At& signature (int num, int den)
        {
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature { num, den });
            return *this;
        }
        At& stopped()                { info.setIsPlaying (false); return *this; }

        // The implicit conversion lets an At go straight to functions taking a const
        // PositionInfo&, and lets the positions array further down copy out the built info.
        operator const Position&() const { return info; }

        // Left public so cases can read back the ppq they set, as the counter reset case does.
        Position info;
    };

    constexpr double rate = 48000.0;
    constexpr juce::int64 barLength = 96000; // 4/4 at 120 BPM and 48 kHz: two seconds

    /** Bars 1..bars recorded one bar apart from `barOneSample`; the timeline ends after the last bar. */
    Timeline recordedTimeline (juce::int32 bars, juce::int64 barOneSample = 0, juce::int64 analysisStartSample = 0)
    {
        Timeline timeline;
        timeline.sampleRate = rate;
        timeline.totalBars = bars;
        // The timeline ends right after the last bar: 8 bars from sample 96000 give 96000 + 8 *
        // 96000 = 864000.
        timeline.totalSamples = barOneSample + barLength * bars;
        timeline.analysisStartSample = analysisStartSample;
        // One tempo entry and one 4/4 entry, so the tempo map places bar n at (n - 1) * barLength
        // from sample 0. The unmapped case and the bar 5 check rely on this.
        timeline.tempoChanges = { { 1, 1.0, 120.0, 0.0 } };
        timeline.timeSigChanges = { { 1, 4, 4 } };

        for (juce::int32 bar = 1; bar <= bars; ++bar)
            timeline.barSampleMap.push_back ({ bar, barOneSample + barLength * (bar - 1) });

        // Runs after every field is set, because the prepared lookup is built from the map and
        // totals as they stand. Helpers that later change the map call it again.
        timeline.prepareQueries();
        return timeline;
    }

    /** An imported map with two count-in bars (-1 and 0) before bar 1. */
    Timeline importedWithCountIn()
    {
        Timeline timeline;
        timeline.sampleRate = rate;
        timeline.totalBars = 4;
        timeline.totalSamples = barLength * 6;
        // Bar 1 sits at 2 * 96000 = 192000, after count-in bars -1 at 0 and 0 at 96000, and the
        // analysis start is put there too.
        timeline.analysisStartSample = 2 * barLength;
        timeline.tempoChanges = { { 1, 1.0, 120.0, 0.0 } };
        timeline.timeSigChanges = { { 1, 4, 4 } };
        timeline.barSampleMap = { { -1, 0 }, { 0, barLength } };

        // Bar b lands at barLength * (b + 1): bar 1 at 192000 and bar 4 at 480000. The six bars of
        // samples end at 576000.
        for (juce::int32 bar = 1; bar <= 4; ++bar)
            timeline.barSampleMap.push_back ({ bar, barLength * (bar + 1) });

        timeline.prepareQueries();
        return timeline;
    }

    // Starts from a four-bar recorded timeline (384000 samples) and swaps in the given map and
    // analysis start, keeping the totals.
    Timeline withMap (std::vector<BarSample> map, juce::int64 analysisStartSample)
    {
        auto timeline = recordedTimeline (4);
        timeline.barSampleMap = std::move (map);
        timeline.analysisStartSample = analysisStartSample;
        timeline.prepareQueries();
        return timeline;
    }

    // The four named host kinds, so each case runs once per kind. Casts such as (HostKind) 7 cover
    // values outside this list.
    constexpr HostKind allKinds[] = { HostKind::logic, HostKind::cubase, HostKind::protools, HostKind::generic };

    const char* nameOf (HostKind kind)
    {
        switch (kind)
        {
            case HostKind::logic:    return "logic";
            case HostKind::cubase:   return "cubase";
            case HostKind::protools: return "protools";
            case HostKind::generic:  return "generic";
        }

        // Reached only for values cast from outside the enum, since the switch returns for each
        // named kind.
        return "other";
    }
} // namespace

//==============================================================================
TEST (PlaybackMapping, a_record_pass_that_began_later_is_read_from_its_analysis_start_unless_the_map_covers_the_count_in)
{
    // Each case pairs a timeline and a host sample with the timeline sample that both the Cubase
    // and Logic mappings must return.
    struct Case
    {
        const char* what;
        Timeline timeline;
        juce::int64 hostSample;
        juce::int64 expected;
    };

    // A host sample below a positive analysis start is shifted by it (1000 + 96000 = 97000, 95999
    // + 96000 = 191999), and one at or past it is kept. There is no shift when the map lists a bar
    // below 1 before bar 1. A bar 0 listed after bar 1 is ignored, a map lacking bar 1 is searched
    // whole, and an empty map shifts.
    const Case cases[] = {
        { "record pass from bar 1, host before the analysis start", recordedTimeline (8, 96000, 96000), 1000, 97000 },
        { "record pass, host at sample 0", recordedTimeline (8, 96000, 96000), 0, 96000 },
        { "record pass, last sample before the analysis start", recordedTimeline (8, 96000, 96000), 95999, 191999 },
        { "record pass, host at the analysis start", recordedTimeline (8, 96000, 96000), 96000, 96000 },
        { "record pass, host past the analysis start", recordedTimeline (8, 96000, 96000), 100000, 100000 },
        { "analysis start 0", recordedTimeline (8, 0, 0), 1000, 1000 },
        { "negative analysis start", recordedTimeline (8, 0, -500), 1000, 1000 },
        { "import map with bars -1 and 0", importedWithCountIn(), 1000, 1000 },
        { "bar 0 after bar 1 is not looked at", withMap ({ { 1, 0 }, { 2, 96000 }, { 0, 5 } }, 96000), 1000, 97000 },
        { "without bar 1 the whole map is looked at", withMap ({ { 2, 0 }, { 0, 5 } }, 96000), 1000, 1000 },
        { "without bar 1 and no count-in bar", withMap ({ { 2, 0 }, { 3, 96000 } }, 96000), 1000, 97000 },
        { "empty map", withMap ({}, 96000), 1000, 97000 },
    };

    // The Cubase and Logic mappings are held to the same answer for each case.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (timelineSampleCubase (c.hostSample, c.timeline), c.expected);
        EXPECT_EQ (timelineSampleLogic (c.hostSample, c.timeline), c.expected);
    }
}

TEST (PlaybackMapping, host_bar_counts_below_one_are_raised_by_one)
{
    // Counts of 1 and above are kept and lower ones go up by one, so a host's 0 becomes bar 1 and
    // -3 becomes -2.
    const std::pair<juce::int64, juce::int32> cases[] = { { 5, 5 }, { 1, 1 }, { 0, 1 }, { -1, 0 }, { -3, -2 } };

    for (const auto& [count, bar] : cases)
        EXPECT_EQ (hostBarOneBased (count), bar) << "count " << count;
}

TEST (PlaybackMapping, first_bar_and_before_bar_one_prefer_the_bar_count_then_the_bar_start_then_the_position)
{
    // Each case gives the expected first-bar and before-bar-one answers for a position built from
    // some of the fields.
    struct Case
    {
        const char* what;
        At position;
        bool inFirstBar;
        bool beforeBarOne;
    };

    // A bar count decides alone: 0 is both first bar and before bar one, while -1 is only before.
    // Without a count, a bar start counts as the first bar up to somewhere between 0.04 and 0.05
    // quarters. Without either, a position below 4 quarters is the first bar, and a negative one
    // is also before bar one. Seconds alone decide nothing.
    const Case cases[] = {
        { "bar count 0", At().bars (0), true, true },
        { "bar count 1", At().bars (1), true, false },
        { "bar count 2", At().bars (2), false, false },
        { "bar count -1 (count-in)", At().bars (-1), false, true },
        { "bar count 2 outweighs a bar start of 0", At().bars (2).barStart (0.0).ppq (0.0), false, false },
        { "bar count 1 outweighs a negative position", At().bars (1).ppq (-2.0), true, false },
        { "bar start 0.04", At().barStart (0.04).ppq (8.0), true, false },
        { "bar start 0.05", At().barStart (0.05).ppq (0.0), false, false },
        { "position 3.99 only", At().ppq (3.99), true, false },
        { "position 4 only", At().ppq (4.0), false, false },
        { "position -0.5 only", At().ppq (-0.5), true, true },
        { "nothing", At(), false, false },
        { "seconds only", At().seconds (0.0), false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (isInFirstBar (c.position), c.inFirstBar);
        EXPECT_EQ (isBeforeBarOne (c.position), c.beforeBarOne);
    }
}

TEST (PlaybackMapping, the_bar_one_downbeat_window_follows_the_signature_denominator)
{
    // Each case expects whether the position counts as bar 1's downbeat.
    struct Case
    {
        const char* what;
        At position;
        bool atDownbeat;
    };

    // The window follows 4 over the denominator. In 4/4 it ends between 0.11 and 0.13 quarters, in
    // 6/8 between 0.059 and 0.061, and in 3/2 it reaches past 0.23. With a bar start but no
    // signature it is narrower (0.049 in, 0.051 out), and with a bar start and numerator 0, 0.1 is
    // out. The position must also be in the first bar and carry a ppq.
    const Case cases[] = {
        { "4/4 on the bar start", At().bars (1).ppq (0.0).barStart (0.0).signature (4, 4), true },
        { "4/4, 0.11 in", At().bars (1).ppq (0.11).barStart (0.0).signature (4, 4), true },
        { "4/4, 0.13 in", At().bars (1).ppq (0.13).barStart (0.0).signature (4, 4), false },
        { "6/8, 0.059 in", At().bars (1).ppq (0.059).barStart (0.0).signature (6, 8), true },
        { "6/8, 0.061 in", At().bars (1).ppq (0.061).barStart (0.0).signature (6, 8), false },
        { "3/2, 0.23 in", At().bars (1).ppq (0.23).barStart (0.0).signature (3, 2), true },
        { "bar start without signature, 0.049 in", At().bars (1).ppq (0.049).barStart (0.0), true },
        { "bar start without signature, 0.051 in", At().bars (1).ppq (0.051).barStart (0.0), false },
        { "bar start with numerator 0, 0.1 in", At().bars (1).ppq (0.1).barStart (0.0).signature (0, 4), false },
        { "no bar start, numerator 0 still scales by 4/d", At().ppq (0.1).signature (0, 4), true },
        { "no bar start, 6/8, 0.059", At().ppq (0.059).signature (6, 8), true },
        { "no bar start, 6/8, 0.07", At().ppq (0.07).signature (6, 8), false },
        { "no bar start, no signature, 0.11", At().ppq (0.11), true },
        { "no bar start, no signature, 0.13", At().ppq (0.13), false },
        { "0-based count 0 on the bar start", At().bars (0).ppq (0.0).barStart (0.0).signature (4, 4), true },
        { "bar 2 on its bar start", At().bars (2).ppq (4.0).barStart (4.0).signature (4, 4), false },
        { "first bar by bar start, no position", At().bars (1).barStart (0.0).signature (4, 4), false },
        { "count-in bar -1 on its bar start", At().bars (-1).ppq (-4.0).barStart (-4.0).signature (4, 4), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (isAtBarOneDownbeat (c.position), c.atDownbeat);
    }
}

TEST (PlaybackMapping, a_downbeat_claim_contradicts_the_timeline_only_beyond_one_second_after_bar_one)
{
    // Bar 1 sits at sample 0 in one timeline and at 96000 in the other, so the same one-second
    // limit is checked from two origins.
    const auto fromZero = recordedTimeline (8);
    const auto fromLater = recordedTimeline (8, 96000, 96000);
    // downbeat is on bar 1's start. laterInBarOne is two quarters in, outside the downbeat window,
    // so it reports no mismatch.
    const At downbeat = At().bars (1).ppq (0.0).barStart (0.0).signature (4, 4);
    const At laterInBarOne = At().bars (1).ppq (2.0).barStart (0.0).signature (4, 4);

    struct Case
    {
        const char* what;
        // Held by reference; fromZero and fromLater outlive the cases array.
        const Timeline& timeline;
        At position;
        juce::int64 timelineSample;
        double sampleRate;
        bool mismatch;
    };

    // A mismatch needs the timeline sample to be more than one second past bar 1's sample, in
    // whole samples of the truncated rate: 48000 past passes and 48001 does not. At 44100.7 a
    // second is 44100 samples, so 44101 already mismatches. From bar 1 at 96000 the limit is
    // 144000, and a rate of 0 reports no mismatch.
    const Case cases[] = {
        { "one second past bar 1", fromZero, downbeat, 48000, rate, false },
        { "one sample more", fromZero, downbeat, 48001, rate, true },
        { "two seconds past bar 1", fromZero, downbeat, 96000, rate, true },
        { "the rate is truncated, not rounded", fromZero, downbeat, 44101, 44100.7, true },
        { "bar 1 read from a later map start", fromLater, downbeat, 144000, rate, false },
        { "a later map start, one sample more", fromLater, downbeat, 144001, rate, true },
        { "no rate", fromZero, downbeat, 96000, 0.0, false },
        { "not on the downbeat", fromZero, laterInBarOne, 96000, rate, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (isPlaybackMismatchAtBarOne (c.position, c.timelineSample, c.timeline, c.sampleRate), c.mismatch);
    }

    // Bar 1 without a recorded start is placed by the tempo map (sample 0 here).
    auto unmapped = recordedTimeline (8);
    // With the map emptied, prepareQueries must run again before the checks below read bar 1's
    // place.
    unmapped.barSampleMap.clear();
    unmapped.prepareQueries();
    EXPECT_FALSE (isPlaybackMismatchAtBarOne (downbeat, 48000, unmapped, rate));
    EXPECT_TRUE (isPlaybackMismatchAtBarOne (downbeat, 48001, unmapped, rate));
}

//==============================================================================
TEST (PlaybackMapping, the_playback_gate_checks_only_the_range_under_logic_and_the_host_position_elsewhere)
{
    const auto timeline = recordedTimeline (8);                    // 768000 samples
    const auto recordPass = recordedTimeline (8, 96000, 96000);    // bar 1 at 96000, ends at 864000
    // Built valid, then given totalBars 0 after prepareQueries. The cases treat it like no
    // timeline, skipping both the range check and the downbeat check.
    auto invalid = recordedTimeline (8);
    invalid.totalBars = 0;

    struct Case
    {
        const char* what;
        At position;
        juce::int64 hostSample;
        const Timeline* timeline;
        double sampleRate;
        bool logic, others; // others: cubase, protools and generic alike
    };

    const At downbeat = At().bars (1).ppq (0.0).barStart (0.0).signature (4, 4);

    // Logic only asks that the mapped sample lie in [0, totalSamples): 767999 passes, 768000 does
    // not. The other kinds also refuse a downbeat claim more than a second past bar 1, and a host
    // in the count-in, whether shown by bar count 0 or by a negative position without a count.
    // Without a rate or a valid timeline those extra checks pass. A negative host sample is
    // refused even with no timeline.
    const Case cases[] = {
        { "downbeat claimed two seconds past bar 1", downbeat, 96000, &timeline, rate, true, false },
        { "downbeat claimed one second past bar 1", downbeat, 48000, &timeline, rate, true, true },
        { "downbeat claim without a rate", downbeat, 96000, &timeline, 0.0, true, true },
        { "downbeat claim without a timeline", downbeat, 480000, nullptr, rate, true, true },
        { "downbeat claim with an invalid timeline", downbeat, 480000, &invalid, rate, true, true },
        { "count-in, bar count 0", At().bars (0).ppq (-4.0).barStart (-4.0).signature (4, 4), 1000, &timeline, rate, true, false },
        { "count-in, no bar count, negative position", At().ppq (-0.5), 1000, &timeline, rate, true, false },
        { "the bar count outweighs a negative position", At().bars (1).ppq (-1.0), 0, &timeline, rate, true, true },
        { "bar 3 in the middle", At().bars (3).ppq (9.0).barStart (8.0).signature (4, 4), 200000, &timeline, rate, true, true },
        { "last sample", At().bars (8), 767999, &timeline, rate, true, true },
        { "at the end", At().bars (8), 768000, &timeline, rate, false, false },
        { "beyond an invalid timeline's end", At().bars (9), 900000, &invalid, rate, true, true },
        { "negative host sample", At().bars (1), -1, nullptr, rate, false, false },
        { "no position fields", At(), 5000, &timeline, rate, true, true },
        { "record pass: host 1000 plays 97000, near bar 1", downbeat, 1000, &recordPass, rate, true, true },
        { "record pass: past the analysis start the host sample is read as it is", At().bars (5), 800000, &recordPass, rate, true, true },
    };

    for (const auto& c : cases)
    {
        // Each case runs under all four kinds, and only logic takes the logic column.
        for (const auto kind : allKinds)
        {
            SCOPED_TRACE (std::string (c.what) + " / " + nameOf (kind));
            const auto expected = kind == HostKind::logic ? c.logic : c.others;
            EXPECT_EQ (isCuePlaybackAllowed (kind, c.position, c.hostSample, c.timeline, c.sampleRate), expected);
        }
    }

    // A kind value outside the enum is refused.
    EXPECT_FALSE (isCuePlaybackAllowed ((HostKind) 7, At().bars (3), 1000, &timeline, rate));
}

TEST (PlaybackMapping, the_gate_judges_the_mapped_sample_not_the_host_sample)
{
    // A record pass whose bar 1 lies at 96000 and that ends 4000 samples later.
    auto shortPass = recordedTimeline (1, 96000, 96000);
    // Cuts the pass short at 100000, so the mapped end lies 4000 samples past the analysis start,
    // then re-prepares.
    shortPass.totalSamples = 100000;
    shortPass.prepareQueries();

    for (const auto kind : allKinds)
    {
        SCOPED_TRACE (nameOf (kind));
        EXPECT_TRUE (isCuePlaybackAllowed (kind, At().bars (1), 3999, &shortPass, rate));   // plays 99999
        EXPECT_FALSE (isCuePlaybackAllowed (kind, At().bars (1), 4000, &shortPass, rate));  // would play 100000
    }

    // Host sample 95000 maps to 191000: two seconds past bar 1 on the timeline while the host
    // claims its downbeat.
    const auto recordPass = recordedTimeline (8, 96000, 96000);
    const At downbeat = At().bars (1).ppq (0.0).barStart (0.0).signature (4, 4);
    // Logic judges only the range, so it plays. Cubase also sees a downbeat claim 95000 samples
    // past bar 1, beyond the 48000-sample second, and refuses.
    EXPECT_TRUE (isCuePlaybackAllowed (HostKind::logic, downbeat, 95000, &recordPass, rate));
    EXPECT_FALSE (isCuePlaybackAllowed (HostKind::cubase, downbeat, 95000, &recordPass, rate));
}

TEST (PlaybackMapping, hosts_giving_only_seconds_or_only_a_bar_count_are_placed_and_allowed)
{
    const auto timeline = recordedTimeline (8);
    // One counter is shared by every call below, and each call answers from the map or the bar
    // count.
    BarCounter counter;

    // Seconds × rate, rounded to the nearest sample.
    const At secondsOnly = At().seconds (2.50002);
    // 2.50002 s * 48000 = 120000.96, which rounds to 120001.
    const auto fromSeconds = hostSamplePosition (secondsOnly, rate);
    EXPECT_EQ (fromSeconds, 120001);

    // A bar count of 5 alone: playback starts at the first sample of bar 5.
    const At barFive = At().bars (5);
    // With bar 1 at 0 and two-second bars, bar 5 beat 1 lies at 4 * 96000 = 384000.
    const auto fromBar = timeline.sampleForBarBeat (5, 1.0);
    EXPECT_EQ (fromBar, 4 * barLength);

    for (const auto kind : allKinds)
    {
        SCOPED_TRACE (nameOf (kind));
        EXPECT_TRUE (isCuePlaybackAllowed (kind, secondsOnly, fromSeconds, &timeline, rate));
        // 120001 lies between bar 2's start at 96000 and bar 3's at 192000, so the map answers 2
        // for each kind.
        EXPECT_EQ (resolveHostBar (kind, secondsOnly, &timeline, fromSeconds, true, counter), 2);

        EXPECT_TRUE (isCuePlaybackAllowed (kind, barFive, fromBar, &timeline, rate));
        EXPECT_EQ (timelineSampleCubase (fromBar, timeline), fromBar);
        // With the sample marked unknown, the bar count of 5 is the only source.
        EXPECT_EQ (resolveHostBar (kind, barFive, &timeline, 0, false, counter), 5);
    }
}

TEST (PlaybackMapping, a_damaged_stored_timeline_near_the_sample_limit_neither_overflows_nor_plays_wrongly)
{
    constexpr auto maxSample = std::numeric_limits<juce::int64>::max();

    // An analysis start at the limit: the mapped sample saturates past the end.
    auto farStart = recordedTimeline (4);
    // 1000 + maxSample would overflow, so both mappings are expected to return maxSample itself.
    farStart.analysisStartSample = maxSample;
    farStart.totalSamples = maxSample;
    farStart.prepareQueries();
    EXPECT_EQ (timelineSampleCubase (1000, farStart), maxSample);
    EXPECT_EQ (timelineSampleLogic (1000, farStart), maxSample);

    // The mapped maxSample is not below totalSamples, which is also maxSample, so every kind
    // refuses.
    for (const auto kind : allKinds)
        EXPECT_FALSE (isCuePlaybackAllowed (kind, At().bars (1), 1000, &farStart, rate)) << nameOf (kind);

    // Bar 1 just below the limit: a host on its downbeat at sample 1000 is not past it.
    auto farBarOne = recordedTimeline (1);
    // Bar 1 is ten samples below the limit, and the analysis start stays 0, so host samples map
    // unchanged. Bar 1's sample plus one second has to be compared without wrapping.
    farBarOne.barSampleMap = { { 1, maxSample - 10 } };
    farBarOne.totalSamples = maxSample;
    farBarOne.prepareQueries();
    const At downbeat = At().bars (1).ppq (0.0).barStart (0.0).signature (4, 4);

    EXPECT_FALSE (isPlaybackMismatchAtBarOne (downbeat, 1000, farBarOne, rate));
    // maxSample - 1 is nine samples past bar 1, well inside one second.
    EXPECT_FALSE (isPlaybackMismatchAtBarOne (downbeat, maxSample - 1, farBarOne, rate));
    EXPECT_TRUE (isCuePlaybackAllowed (HostKind::cubase, downbeat, 1000, &farBarOne, rate));

    // Rates no host gives still leave the test defined.
    const auto timeline = recordedTimeline (8);
    // NaN and infinite rates give no mismatch. At 1e300, one second of samples exceeds any int64,
    // so even maxSample is not past it. At 1e15 it is, since maxSample is about 9.2e18 samples
    // past bar 1 at 0.
    EXPECT_FALSE (isPlaybackMismatchAtBarOne (downbeat, 96000, timeline, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE (isPlaybackMismatchAtBarOne (downbeat, 96000, timeline, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE (isPlaybackMismatchAtBarOne (downbeat, maxSample, timeline, 1.0e300));
    EXPECT_TRUE (isPlaybackMismatchAtBarOne (downbeat, maxSample, timeline, 1.0e15));
}

//==============================================================================
TEST (PlaybackMapping, each_host_kind_asks_the_map_and_the_bar_count_in_its_own_order)
{
    // inBarFour is 10 samples into bar 4, which starts at 3 * 96000 = 288000.
    const auto timeline = recordedTimeline (8);
    const auto inBarFour = 3 * barLength + 10;

    struct Case
    {
        const char* what;
        At position;
        const Timeline* timeline;
        juce::int64 hostSample;
        bool sampleKnown;
        // Expected bar under logic, under cubase (which generic must match) and under protools.
        std::optional<juce::int32> logic, cubase, protools;
    };

    // Cubase and generic read the map first when the sample is known and a timeline exists, and
    // otherwise take the bar count. Protools takes the bar count first and uses the map only
    // without one. Logic reads like cubase, except that a count of 0 or below wins over the map,
    // as at sample 10 where the map says bar 1. Counts come back as given, not raised, and with no
    // source every kind gives nullopt.
    const Case cases[] = {
        { "map says 4, host says 7", At().bars (7), &timeline, inBarFour, true, 4, 4, 7 },
        { "sample unknown", At().bars (7), &timeline, inBarFour, false, 7, 7, 7 },
        { "no timeline", At().bars (7), nullptr, inBarFour, true, 7, 7, 7 },
        { "no bar count: the map", At(), &timeline, inBarFour, true, 4, 4, 4 },
        { "neither map nor count nor counter", At(), &timeline, inBarFour, false, std::nullopt, std::nullopt, std::nullopt },
        { "bar count 0 is returned as given", At().bars (0), nullptr, 0, false, 0, 0, 0 },
        { "count-in under logic shows the host's count", At().bars (0), &timeline, 10, true, 0, 1, 0 },
        { "a negative count under logic", At().bars (-1), &timeline, 10, true, -1, 1, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh counter per case, shared by that case's five calls. None of these positions
        // carries a ppq or bar start for it to count.
        BarCounter counter;
        EXPECT_EQ (resolveHostBar (HostKind::logic, c.position, c.timeline, c.hostSample, c.sampleKnown, counter), c.logic);
        EXPECT_EQ (resolveHostBar (HostKind::cubase, c.position, c.timeline, c.hostSample, c.sampleKnown, counter), c.cubase);
        EXPECT_EQ (resolveHostBar (HostKind::generic, c.position, c.timeline, c.hostSample, c.sampleKnown, counter), c.cubase);
        EXPECT_EQ (resolveHostBar (HostKind::protools, c.position, c.timeline, c.hostSample, c.sampleKnown, counter), c.protools);
        // A kind outside the enum resolves to no bar.
        EXPECT_EQ (resolveHostBar ((HostKind) 9, c.position, c.timeline, c.hostSample, c.sampleKnown, counter), std::nullopt);
    }
}

TEST (PlaybackMapping, the_map_lookup_reads_the_mapped_sample_and_count_in_bars_unchanged)
{
    const auto recordPass = recordedTimeline (8, 96000, 96000);
    const auto imported = importedWithCountIn();

    struct Case
    {
        const char* what;
        const Timeline& timeline;
        juce::int64 hostSample;
        std::optional<juce::int32> bar;
    };

    // Host samples below the record pass's analysis start are shifted first, so 1000 reads at
    // 97000. Samples at or past it are read as they are: 191999 stays in bar 1 and 192000 starts
    // bar 2. An import's count-in bars come back as -1 and 0, and a sample past the last entry
    // keeps the last bar.
    const Case cases[] = {
        { "host 1000 reads bar 1 at 97000", recordPass, 1000, 1 },
        { "host 96000 reads bar 1", recordPass, 96000, 1 },
        { "host 192000 reads bar 2", recordPass, 192000, 2 },
        { "host 191999 reads bar 1", recordPass, 191999, 1 },
        { "import, host in bar -1", imported, 1000, -1 },
        { "import, host in bar 0", imported, barLength + 5, 0 },
        { "import, host in bar 1", imported, 2 * barLength, 1 },
        { "past the last entry stays on the last bar", imported, 100 * barLength, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        for (const auto kind : allKinds)
        {
            BarCounter counter;
            // At() carries no bar count, so every kind answers from the map alone.
            EXPECT_EQ (resolveHostBar (kind, At(), &c.timeline, c.hostSample, true, counter), c.bar) << nameOf (kind);
        }
    }

    // Before the map's first entry nothing is found, and the host's bar count is used.
    const auto lateStart = recordedTimeline (8, 96000, 0);
    BarCounter counter;
    EXPECT_EQ (resolveHostBarCubase (At().bars (3), &lateStart, 1000, true, counter), 3);
    EXPECT_EQ (resolveHostBarProTools (At(), &lateStart, 1000, true, counter), std::nullopt);
    EXPECT_EQ (resolveHostBarLogic (At().bars (3), &lateStart, 1000, true, counter), 3);
}

TEST (PlaybackMapping, a_stopped_host_falls_back_to_its_bar_count_as_given)
{
    const auto timeline = recordedTimeline (8);
    const auto inBarFour = 3 * barLength + 10;

    // Stopped, every kind returns the host's count untouched, 0 and -2 included, even with a
    // timeline and a known sample that the map would place in bar 4.
    const std::pair<juce::int64, juce::int32> counts[] = { { 7, 7 }, { 1, 1 }, { 0, 0 }, { -2, -2 } };

    for (const auto& [count, bar] : counts)
    {
        for (const auto kind : allKinds)
        {
            SCOPED_TRACE (std::string (nameOf (kind)) + " count " + std::to_string (count));
            BarCounter counter;
            EXPECT_EQ (resolveHostBar (kind, At().bars (count).stopped(), &timeline, inBarFour, true, counter), bar);
        }
    }
}

TEST (PlaybackMapping, without_a_bar_count_the_counter_counts_bar_starts_and_restarts_after_a_jump_back)
{
    for (const auto kind : allKinds)
    {
        SCOPED_TRACE (nameOf (kind));
        // A fresh counter per kind; each call feeds it the next block in order.
        BarCounter counter;
        const auto bar = [&] (double ppq, double barStart)
        {
            // No timeline and no bar count, so only the counter can answer.
            return resolveHostBar (kind, At().ppq (ppq).barStart (barStart).signature (4, 4), nullptr, 0, false, counter);
        };

        // The first bar start seen is only a baseline, so bar start 0.0 gives no bar. Each later,
        // larger bar start counts one bar (4.0 gives 1, 8.0 gives 2). A ppq that falls back by
        // more than 0.25 quarters drops the count.
        EXPECT_EQ (bar (0.0, 0.0), std::nullopt);
        EXPECT_EQ (bar (2.0, 0.0), std::nullopt);
        EXPECT_EQ (bar (4.0, 4.0), 1);
        EXPECT_EQ (bar (6.0, 4.0), 1);
        EXPECT_EQ (bar (8.02, 8.0), 2);
        EXPECT_EQ (bar (8.5, 8.0), 2);
        EXPECT_EQ (bar (8.3, 8.0), 2);            // 0.2 back: kept
        EXPECT_EQ (bar (8.0, 8.0), std::nullopt); // 0.3 back: counted afresh
    }
}

TEST (PlaybackMapping, the_fallback_resets_the_counter_on_a_jump_back_even_when_the_counter_cannot_read)
{
    struct Case
    {
        const char* what;
        At position;
        bool reset;
    };

    // After 8.5 quarters; positions the counter itself cannot read (no bar start, or a bar count
    // that answers first) still reset it when they lie more than 0.25 quarters back.
    const Case cases[] = {
        { "0.3 back, position only", At().ppq (8.2), true },
        { "0.2 back, position only", At().ppq (8.3), false },
        { "exactly 0.25 back", At().ppq (8.25), false },
        { "0.5 back, stopped, with a bar count", At().ppq (8.0).bars (3).stopped(), true },
        { "0.5 back, stopped", At().ppq (8.0).stopped(), true },
        { "forward", At().ppq (12.0), false },
        { "no position", At(), false },
    };

    // Only a move strictly more than 0.25 quarters back resets: 8.2 and 8.0 do, 8.25 and 8.3 do
    // not. Being stopped or carrying a bar count does not prevent a reset, and a forward move or a
    // missing ppq leaves the counter alone.
    for (const auto& c : cases)
    {
        for (const auto kind : allKinds)
        {
            SCOPED_TRACE (std::string (c.what) + " / " + nameOf (kind));
            BarCounter counter;
            // Walks bar starts 0, 4 and 8, so the counter ends on bar 2 with 8.5 as the last ppq
            // seen.
            for (const auto& [ppq, barStart] : { std::pair { 2.0, 0.0 }, { 4.0, 4.0 }, { 6.0, 4.0 }, { 8.01, 8.0 }, { 8.5, 8.0 } })
                resolveHostBar (kind, At().ppq (ppq).barStart (barStart).signature (4, 4), nullptr, 0, false, counter);

            // Asserted so the checks below start from this known state.
            ASSERT_TRUE (counter.hasBar);
            ASSERT_EQ (counter.bar, 2);

            resolveHostBar (kind, c.position, nullptr, 0, false, counter);

            // A reset clears hasBar and puts lastBarStartPpq below zero, both together.
            EXPECT_EQ (! counter.hasBar, c.reset);
            EXPECT_EQ (counter.lastBarStartPpq < 0.0, c.reset);

            // The new ppq is stored whether or not a reset happened. With no ppq, the previous 8.5
            // stays.
            if (const auto ppq = c.position.info.getPpqPosition())
                EXPECT_EQ (counter.lastPpq, *ppq); // remembered for the next block
            else
                EXPECT_EQ (counter.lastPpq, 8.5);
        }
    }
}

//==============================================================================
TEST (PlaybackMapping, the_project_start_is_samples_0_to_2048_in_the_first_bar)
{
    struct Case
    {
        const char* what;
        At position;
        juce::int64 sample;
        bool known;
        bool atStart;
    };

    // The project start means a known sample from 0 to 2048 inclusive and, where a bar count is
    // given, a count of 1 or below (count-in -3 included). The ppq plays no part, as the far
    // position at 40 quarters shows.
    const Case cases[] = {
        { "sample 0", At().stopped(), 0, true, true },
        { "sample 2048", At().stopped(), 2048, true, true },
        { "sample 2049", At().stopped(), 2049, true, false },
        { "sample -1", At().stopped(), -1, true, false },
        { "sample unknown", At().stopped(), 0, false, false },
        { "bar count 0", At().stopped().bars (0), 100, true, true },
        { "bar count 1", At().stopped().bars (1), 100, true, true },
        { "bar count 2", At().stopped().bars (2), 100, true, false },
        { "count-in bar count -3", At().stopped().bars (-3), 100, true, true },
        { "bar count 1 but sample 2049", At().stopped().bars (1), 2049, true, false },
        { "a far position without bar count", At().stopped().ppq (40.0), 0, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (isAtProjectStart (c.position, c.sample, c.known), c.atStart);
    }
}

//==============================================================================
TEST (PlaybackMapping, nothing_here_allocates_on_a_prepared_timeline)
{
    auto timeline = importedWithCountIn();
    auto recordPass = recordedTimeline (8, 96000, 96000);
    // Sixty-four bars with no map and extra tempo and signature entries, so bar places come from a
    // tempo map with more than one entry.
    auto unmapped = recordedTimeline (64);
    unmapped.barSampleMap.clear();
    unmapped.tempoChanges.push_back ({ 17, 1.0, 90.0, 0.0 });
    unmapped.timeSigChanges.push_back ({ 33, 7, 8 });
    unmapped.prepareQueries();

    // nullptr covers the calls that accept a missing timeline.
    const Timeline* timelines[] = { &timeline, &recordPass, &unmapped, nullptr };
    // Each position is copied out of an At here, before counting starts.
    const Position positions[] = {
        At().bars (1).ppq (0.0).barStart (0.0).signature (4, 4).samples (96000),
        At().bars (0).ppq (-4.0).barStart (-4.0).signature (6, 8),
        At().ppq (8.01).barStart (8.0).signature (3, 4),
        At().ppq (2.0).barStart (0.0).signature (3, 4),
        At().seconds (2.5),
        At().bars (5).stopped(),
        At(),
    };

    BarCounter counter;
    // Every result is added to sum and checked nonzero at the end, so each call's result is used.
    juce::int64 sum = 0;
    // Counts allocations from here on, so building the timelines and positions above is left out.
    const ScopedAllocationCounter allocations;

    for (const auto* t : timelines)
    {
        for (const auto& position : positions)
        {
            for (const auto sample : { juce::int64 { 0 }, juce::int64 { 1000 }, juce::int64 { 200000 } })
            {
                for (const auto kind : allKinds)
                {
                    sum += isCuePlaybackAllowed (kind, position, sample, t, rate) ? 1 : 0;
                    sum += resolveHostBar (kind, position, t, sample, true, counter).value_or (0);
                    // Both sample-known settings share one counter across all iterations, so the
                    // counter's updates are covered too.
                    sum += resolveHostBar (kind, position, t, sample, false, counter).value_or (0);
                }

                if (t != nullptr)
                {
                    // The mapping and mismatch functions take the timeline by reference, so they
                    // run only when one exists.
                    sum += timelineSampleLogic (sample, *t) + timelineSampleCubase (sample, *t);
                    sum += isPlaybackMismatchAtBarOne (position, sample, *t, rate) ? 1 : 0;
                }

                sum += isAtProjectStart (position, sample, true) ? 1 : 0;
            }

            sum += isInFirstBar (position) + isBeforeBarOne (position) + isAtBarOneDownbeat (position);
        }
    }

    sum += hostBarOneBased (-4);

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_NE (sum, 0);
}

TEST (PlaybackMapping, AnLv2BarCountFromZeroIsReadAsTheFirstBar)
{
    // An LV2-style position: playing, at sample 1000, bar count 0.
    HostPosition lv2;
    lv2.setIsPlaying (true);
    lv2.setTimeInSamples (1000);
    lv2.setBarCount (0); // the first bar, as LV2 counts

    // With the flag set the count is raised by one. The generic gate with no timeline then plays
    // bar 1 but refuses the raw count 0, which it reads as count-in.
    const auto oneBased = withBarCountFromOne (lv2, true);
    EXPECT_EQ (*oneBased.getBarCount(), 1);
    EXPECT_TRUE (isCuePlaybackAllowed (HostKind::generic, oneBased, 1000, nullptr, 48000.0));
    EXPECT_FALSE (isCuePlaybackAllowed (HostKind::generic, lv2, 1000, nullptr, 48000.0));

    // Hosts that count from 1, and positions without a count, pass unchanged.
    EXPECT_EQ (*withBarCountFromOne (lv2, false).getBarCount(), 0);
    // A position with no bar count stays without one.
    HostPosition noCount;
    EXPECT_FALSE (withBarCountFromOne (noCount, true).getBarCount().hasValue());
}

TEST (PlaybackMapping, a_prepared_timeline_finds_the_same_bars_as_the_walk)
{
    // A long recorded map, plus one with a sample that goes back (damaged or hand-made), where the
    // walk stops early and bisection must not be used.
    auto recorded = recordedTimeline (2000);
    // Forty bars where bar 21 is given bar 6's sample, so the samples go back partway through the
    // map.
    auto disordered = recordedTimeline (40);
    disordered.barSampleMap[20].sample = disordered.barSampleMap[5].sample;

    for (auto* source : { &recorded, &disordered })
    {
        Timeline walked = *source;
        // Emptying preparedQueries makes this copy answer by walking the map.
        walked.preparedQueries = {};
        Timeline prepared = *source;
        // This copy is prepared, so its answers come from the prepared lookup and must match the
        // walk.
        prepared.prepareQueries();
        const auto* timeline = &walked;
        auto& random = juce::Random::getSystemRandom();

        for (int i = 0; i < 2000; ++i)
        {
            // nextInt64 may be negative and % keeps its sign, so samples range from -(totalSamples
            // + 14999) to totalSamples + 4999. This covers samples before, inside and after the
            // map.
            const auto sample = random.nextInt64() % (timeline->totalSamples + 10000) - 5000;
            HostPosition position;
            position.setIsPlaying (true);
            // Separate counters keep one call's counter state from reaching the other. With no bar
            // count, Cubase answers from the map.
            BarCounter walkCounter, bisectCounter;

            EXPECT_EQ (resolveHostBarCubase (position, timeline, sample, true, walkCounter),
                       resolveHostBarCubase (position, &prepared, sample, true, bisectCounter))
                << "sample " << sample;
        }
    }
}
