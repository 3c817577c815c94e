/*
 * Tests Timeline's queries: tempo and signature at a bar, the tempo before a change, the first cue
 * bar, tempo segments, the sample for a bar and beat, and the cue window end. Most tests ask the
 * same question of an unprepared timeline and of a copy after prepareQueries, and expect identical
 * answers. A seeded random test compares the two paths over 400 timelines, including reversed
 * lists and duplicate bar-map entries. The last tests expect preparation to lapse when the lists
 * or bar count change, prepared sampleForBarBeat to allocate nothing, and the session store to
 * publish prepared timelines.
 */
#include "engine/SessionTimelineStore.h"
#include "engine/Timeline.h"

#include "harness/AllocationCounter.h"
#include "harness/SteadyTimeline.h"

#include <gtest/gtest.h>

namespace
{
    /** Bars 1..n recorded 48000 samples apart (4/4). */
    Timeline recordedTimeline (juce::int32 bars)
    {
        auto timeline = steadyTimeline (bars);
        // The recorded starts, not the tempo, set the bar length here: 48000 samples is 1 s.
        // steadyTimeline's tempo alone would give 2 s bars at 48 kHz.
        timeline.totalSamples = 48000LL * bars;

        for (juce::int32 bar = 1; bar <= bars; ++bar)
            timeline.barSampleMap.push_back ({ bar, 48000LL * (bar - 1) });

        return timeline;
    }

    Timeline prepared (Timeline timeline)
    {
        // Taking the timeline by value lets each test ask an unprepared original and a prepared
        // copy the same question.
        timeline.prepareQueries();
        return timeline;
    }

    /** A timeline with arbitrary changes, count-in bars, negative and duplicate map entries. */
    Timeline randomTimeline (juce::Random& random, bool ordered)
    {
        Timeline timeline;
        timeline.sampleRate = random.nextBool() ? 48000.0 : 44100.0;
        timeline.totalBars = 1 + random.nextInt (40);
        timeline.totalSamples = 1 + random.nextInt64() % (100000LL * timeline.totalBars + 1);
        // nextInt64 can be negative and % keeps the sign, so a negative length is flipped back to
        // positive.
        if (timeline.totalSamples < 0)
            timeline.totalSamples = -timeline.totalSamples + 1;
        timeline.analysisStartBar = random.nextInt (4);

        // The near-duplicates, such as 1.005 beside 1.0, 3.0005 beside 3.0 and 119.995 or 120.4
        // beside 120, land just inside or outside the beat and tempo tolerances.
        const double beats[] = { 1.0, 1.005, 1.02, 1.5, 2.0, 2.5, 3.0, 3.0005, 4.0, 6.0 };
        const double tempi[] = { 60.0, 90.0, 100.0, 108.0, 110.0, 119.995, 120.0, 120.4, 121.0, 140.0 };

        // Zero to nine tempo changes go on bars from -1 up to totalBars + 2, since JUCE's range
        // end is exclusive. Half of them have no announced tempo.
        for (int i = random.nextInt (10); --i >= 0;)
            timeline.tempoChanges.push_back ({ random.nextInt ({ -1, timeline.totalBars + 3 }),
                                               beats[random.nextInt (10)],
                                               tempi[random.nextInt (10)],
                                               random.nextBool() ? 0.0 : tempi[random.nextInt (10)] });

        // Up to four signature changes, with numerators 1..7 and denominators 2, 4, 8 or 16.
        for (int i = random.nextInt (5); --i >= 0;)
            timeline.timeSigChanges.push_back ({ random.nextInt ({ 0, timeline.totalBars + 2 }),
                                                 random.nextInt ({ 1, 8 }),
                                                 1 << random.nextInt ({ 1, 5 }) });

        // Half the time a bar map runs from bar -1 to totalBars + 1. Steps of -5000..54999 let
        // starts go backwards, about one bar in five is left out, and about one in eight gets a
        // second entry 7 samples later.
        if (random.nextBool())
        {
            juce::int64 sample = -2000;

            for (auto bar = -1; bar <= timeline.totalBars + 1; ++bar)
            {
                sample += random.nextInt (60000) - 5000;

                if (random.nextInt (5) != 0)
                    timeline.barSampleMap.push_back ({ bar, sample });

                if (random.nextInt (8) == 0)
                    timeline.barSampleMap.push_back ({ bar, sample + 7 });
            }
        }

        const auto byBar = [] (const auto& a, const auto& b) { return a.bar < b.bar; };

        // stable_sort keeps changes that share a bar in their listed order. The other branch
        // reverses the lists, so the bar map descends and the prepared path has to cope with
        // unsorted input.
        if (ordered)
        {
            std::stable_sort (timeline.tempoChanges.begin(), timeline.tempoChanges.end(), byBar);
            std::stable_sort (timeline.timeSigChanges.begin(), timeline.timeSigChanges.end(), byBar);
        }
        else
        {
            std::reverse (timeline.tempoChanges.begin(), timeline.tempoChanges.end());
            std::reverse (timeline.timeSigChanges.begin(), timeline.timeSigChanges.end());
            std::reverse (timeline.barSampleMap.begin(), timeline.barSampleMap.end());
        }

        return timeline;
    }
} // namespace

//==============================================================================
TEST (TimelineQueries, TempoAtBarTakesChangesUpToTheBarsFirstBeat)
{
    Timeline timeline;
    // With no changes the answer is 120 BPM and no announced tempo.
    EXPECT_EQ (timeline.tempoAtBar (5), std::make_pair (120.0, 0.0));

    // The tempo at a bar is the last change at or before that bar's first beat. Before the first
    // change, the first change is used.
    timeline.tempoChanges = { { 3, 1.0, 100.0, 0.0 },
                              { 5, 1.005, 110.0, 111.0 },
                              { 7, 3.0, 90.0, 0.0 },
                              { 9, 1.0, 130.0, 0.0 } };

    struct Case { juce::int32 bar; double bpm; double announce; };
    const Case cases[] = {
        { 1, 100.0, 0.0 },   // before the first change: the first change still holds
        { 3, 100.0, 0.0 },
        { 5, 110.0, 111.0 }, // within the beat tolerance of the first beat
        { 7, 110.0, 111.0 }, // a change at beat 3 counts only from the next bar on
        { 8, 90.0, 0.0 },
        { 12, 130.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (timeline.tempoAtBar (c.bar), std::make_pair (c.bpm, c.announce)) << "bar " << c.bar;
        EXPECT_EQ (prepared (timeline).tempoAtBar (c.bar), std::make_pair (c.bpm, c.announce)) << "bar " << c.bar;
    }
}

TEST (TimelineQueries, TimeSignatureAtBarIsFourFourBeforeTheFirstChange)
{
    Timeline timeline;
    // With no signature changes the answer is 4/4.
    EXPECT_EQ (timeline.timeSignatureAtBar (3), std::make_pair (4, 4));

    timeline.timeSigChanges = { { 3, 3, 4 }, { 6, 6, 8 }, { 6, 7, 8 } };

    EXPECT_EQ (timeline.timeSignatureAtBar (2), std::make_pair (4, 4));
    EXPECT_EQ (timeline.timeSignatureAtBar (3), std::make_pair (3, 4));
    EXPECT_EQ (timeline.timeSignatureAtBar (6), std::make_pair (7, 8)); // the last listed change of a bar
    EXPECT_EQ (prepared (timeline).timeSignatureAtBar (6), std::make_pair (7, 8));
    EXPECT_EQ (timeline.timeSignatureAtBar (99), std::make_pair (7, 8));
}

TEST (TimelineQueries, TempoBeforeIsTheLastEarlierChangeListedBefore)
{
    Timeline timeline;
    // With no changes to look at, the answer is the 120 BPM default.
    EXPECT_EQ (timeline.tempoBefore (TempoChange()), 120.0);

    // For a listed element, only changes listed before it at a strictly earlier position count.
    // 3.0005 is treated as the same beat as 3.0, so the fourth change still gets 110.
    timeline.tempoChanges = { { 1, 1.0, 100.0, 0.0 },
                              { 4, 1.0, 110.0, 0.0 },
                              { 4, 3.0, 90.0, 0.0 },
                              { 4, 3.0005, 80.0, 0.0 }, // the same beat as the one before
                              { 5, 2.0, 70.0, 0.0 } };

    for (const auto& timelineToAsk : { timeline, prepared (timeline) })
    {
        const auto& changes = timelineToAsk.tempoChanges;
        EXPECT_EQ (timelineToAsk.tempoBefore (changes[0]), 100.0); // nothing before: the first change
        EXPECT_EQ (timelineToAsk.tempoBefore (changes[1]), 100.0);
        EXPECT_EQ (timelineToAsk.tempoBefore (changes[2]), 110.0);
        EXPECT_EQ (timelineToAsk.tempoBefore (changes[3]), 110.0);
        EXPECT_EQ (timelineToAsk.tempoBefore (changes[4]), 80.0);

        // A value that is not an element: every change is looked at.
        EXPECT_EQ (timelineToAsk.tempoBefore (TempoChange { 4, 2.0, 60.0, 0.0 }), 110.0);
    }
}

TEST (TimelineQueries, FirstCueBarFollowsTheRecordedBars)
{
    struct Case { juce::int32 analysisStartBar; std::vector<BarSample> map; juce::int32 expected; };
    // The cases expect the smaller of analysisStartBar and the lowest recorded bar, raised to at
    // least 1. For example, bars 3 and 4 with a start of 5 give 3, bars 7 and 8 give 5, and a map
    // from bar -1 gives 1.
    const Case cases[] = {
        { 5, {}, 5 },
        { -3, {}, 1 },
        { 5, { { 3, 0 }, { 4, 100 } }, 3 },
        { 5, { { 7, 0 }, { 8, 100 } }, 5 },
        { 5, { { 0, 0 }, { 1, 100 } }, 1 },
        { 5, { { -1, 0 }, { 0, 100 }, { 2, 200 } }, 1 },
    };

    for (const auto& c : cases)
    {
        Timeline timeline;
        timeline.analysisStartBar = c.analysisStartBar;
        timeline.barSampleMap = c.map;
        EXPECT_EQ (timeline.firstCueBar(), c.expected);
    }
}

TEST (TimelineQueries, TempoSegmentsCutAtEveryChangeAndAddUpTheirDurations)
{
    auto timeline = steadyTimeline (12);
    // Segments are cut at every tempo and signature change, so bars 1-4, 5-8 and 9-12 make three
    // segments. startSeconds adds up the earlier segments' durations.
    timeline.tempoChanges.push_back ({ 5, 3.0, 60.0, 0.0 }); // mid-bar: counts from the bar's start here
    timeline.timeSigChanges.push_back ({ 9, 6, 8 });

    const auto segments = timeline.tempoSegments();
    ASSERT_EQ (segments.size(), 3u);

    EXPECT_EQ (segments[0].startBar, 1);
    EXPECT_EQ (segments[0].endBar, 4);
    EXPECT_EQ (segments[0].bpm, 120.0);
    EXPECT_EQ (segments[0].startSeconds, 0.0);

    EXPECT_EQ (segments[1].startBar, 5);
    EXPECT_EQ (segments[1].endBar, 8);
    EXPECT_EQ (segments[1].bpm, 60.0);
    EXPECT_DOUBLE_EQ (segments[1].startSeconds, 8.0); // 4 bars of 2 s

    EXPECT_EQ (segments[2].startBar, 9);
    EXPECT_EQ (segments[2].endBar, 12);
    EXPECT_EQ (segments[2].num, 6);
    EXPECT_EQ (segments[2].den, 8);
    EXPECT_DOUBLE_EQ (segments[2].startSeconds, 24.0); // + 4 bars of 4 s
}

TEST (TimelineQueries, RecordedBarsPlaceBeatsInsideTheBar)
{
    for (const auto& timeline : { recordedTimeline (4), prepared (recordedTimeline (4)) })
    {
        // Bar 2 runs from 48000 to bar 3's start at 96000, so a beat is 48000 / 4 = 12000 samples.
        // Beat 3 is 48000 + 2 * 12000 = 72000, and beat 9 is held at beat 4, 84000. Bar 4 starts
        // at 144000 and ends at totalSamples, 192000.
        EXPECT_EQ (timeline.sampleForBarBeat (2, 1.0), 48000);
        EXPECT_EQ (timeline.sampleForBarBeat (2, 0.0), 48000);   // beats below 1 read as the first
        EXPECT_EQ (timeline.sampleForBarBeat (2, 3.0), 72000);   // start + 24000
        EXPECT_EQ (timeline.sampleForBarBeat (2, 9.0), 84000);   // held at the last beat
        EXPECT_EQ (timeline.sampleForBarBeat (4, 4.0), 180000);  // the last bar ends at totalSamples
    }

    // A bar of two samples never reaches the next bar's start.
    auto tiny = recordedTimeline (2);
    tiny.barSampleMap = { { 1, 100 }, { 2, 102 } };

    // Beat 4 of a two-sample bar would fall at 101.5, and the answer stays below the next start,
    // 102.
    EXPECT_EQ (tiny.sampleForBarBeat (1, 4.0), 101);
    EXPECT_EQ (prepared (tiny).sampleForBarBeat (1, 4.0), 101);

    // The next start is the smallest later one, and totalSamples when that is smaller.
    auto disordered = recordedTimeline (4);
    disordered.barSampleMap = { { 1, 0 }, { 2, 96000 }, { 3, 48000 } };
    disordered.totalSamples = 40000;

    // Bar 1's later starts are 96000 and 48000, and totalSamples is 40000, the smallest, so the
    // bar spans 40000 and beat 3 falls at 2 * 10000.
    EXPECT_EQ (disordered.sampleForBarBeat (1, 3.0), 20000);
    EXPECT_EQ (prepared (disordered).sampleForBarBeat (1, 3.0), 20000);
}

TEST (TimelineQueries, BarsWithoutARecordedStartFollowTheTempoSegments)
{
    auto timeline = steadyTimeline (8);
    timeline.tempoChanges.push_back ({ 3, 1.0, 60.0, 0.0 });
    timeline.timeSigChanges.push_back ({ 5, 6, 8 });

    for (const auto& t : { timeline, prepared (timeline) })
    {
        // steadyTimeline bars are 96000 samples, 2 s at 120 BPM in 4/4. From bar 3 on, 60 BPM
        // doubles that to 192000. Beat 2 of bar 4 adds one 48000-sample beat.
        EXPECT_EQ (t.sampleForBarBeat (2, 1.0), 96000);
        EXPECT_EQ (t.sampleForBarBeat (1, 6.0), 120000);  // beat 6 of a 4/4 bar lies in bar 2
        EXPECT_EQ (t.sampleForBarBeat (3, 1.0), 192000);
        EXPECT_EQ (t.sampleForBarBeat (4, 2.0), 192000 + 192000 + 48000);
        EXPECT_EQ (t.sampleForBarBeat (5, 1.0), 576000);  // 2 + 2 + 4 + 4 s
        EXPECT_EQ (t.sampleForBarBeat (6, 1.0), 576000 + 144000); // 6/8 at 60: six 0.5 s beats
        EXPECT_EQ (t.sampleForBarBeat (0, 1.0), 0);       // no segment before bar 1
    }

    auto steady = steadyTimeline (8);
    EXPECT_EQ (steady.sampleForBarBeat (3, 1.0), 192000);

    // A recorded bar with a negative sample (a count-in) falls back to the segments.
    steady.barSampleMap = { { 3, -5 } };
    // The negative recorded start is ignored, and bar 3 still lands at two 96000-sample bars.
    EXPECT_EQ (steady.sampleForBarBeat (3, 1.0), 192000);
}

TEST (TimelineQueries, DamagedTempoOrSignatureGivesADefinedPosition)
{
    auto timeline = steadyTimeline (4);
    // A tempo of 0 and a denominator of 0 must neither crash nor give an undefined position. A NaN
    // beat at bar 1 gives the bar's start, 0.
    timeline.tempoChanges = { { 1, 1.0, 0.0, 0.0 } };
    timeline.timeSigChanges = { { 1, 4, 0 } };

    EXPECT_NO_FATAL_FAILURE ((void) timeline.sampleForBarBeat (3, 2.0));
    EXPECT_EQ (timeline.sampleForBarBeat (1, std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST (TimelineQueries, CueWindowEndsEarlyOnlyAtASharpMidBarTempoStep)
{
    auto timeline = recordedTimeline (4); // bars of 48000 samples
    timeline.tempoChanges.push_back ({ 2, 3.0, 110.0, 0.0 });
    timeline.tempoChanges.push_back ({ 3, 3.0, 105.0, 0.0 });
    timeline.tempoChanges.push_back ({ 4, 2.0, 120.0, 0.0 });

    for (const auto& t : { timeline, prepared (timeline) })
    {
        // A step of 10 or 15 BPM inside a bar ends the window at the change's beat, while a step
        // of 5 BPM lets it run to the next bar's start. In bar 2, beat 3 is 48000 + 2 * 12000. In
        // bar 4, beat 2 is 144000 + 12000.
        EXPECT_EQ (t.cueWindowEnd (1), 48000);
        EXPECT_EQ (t.cueWindowEnd (2), 48000 + 24000); // a drop of 10 BPM at beat 3
        EXPECT_EQ (t.cueWindowEnd (3), 144000);        // a drop of 5 BPM
        EXPECT_EQ (t.cueWindowEnd (4), 144000 + 12000); // a rise of 15 BPM at beat 2 of the last bar
        EXPECT_EQ (t.cueWindowEnd (0), 0);
    }

    // Without recorded starts the segment of a bar with a mid-bar change runs at the new tempo.
    auto unrecorded = steadyTimeline (4);
    unrecorded.tempoChanges.push_back ({ 2, 3.0, 110.0, 0.0 });
    EXPECT_EQ (unrecorded.cueWindowEnd (2), unrecorded.sampleForBarBeat (2, 3.0));
    EXPECT_LT (unrecorded.cueWindowEnd (2), unrecorded.sampleForBarBeat (3, 1.0));

    // Never less than the bar's start + 1, also when the next bar starts no later.
    auto squeezed = recordedTimeline (3);
    squeezed.barSampleMap = { { 1, 0 }, { 2, 500 }, { 3, 500 } };
    // Bars 2 and 3 both start at 500, so the window is held at 500 + 1.
    EXPECT_EQ (squeezed.cueWindowEnd (2), 501);

    Timeline invalid;
    EXPECT_EQ (invalid.cueWindowEnd (1), 0);
}

TEST (TimelineQueries, PreparedQueriesGiveTheSameAnswersAsTheWalks)
{
    // A fixed seed makes any failing round reproducible.
    juce::Random random (20240611);
    const double beats[] = { 0.5, 1.0, 1.5, 2.75, 4.0, 9.0 };

    for (int round = 0; round < 400; ++round)
    {
        const auto plain = randomTimeline (random, round % 4 != 0);
        const auto fast = prepared (plain);
        ASSERT_TRUE (fast.hasPreparedQueries());
        SCOPED_TRACE ("round " + std::to_string (round));

        // Bars from -2 to totalBars + 4 reach past both ends, where the walks fall back to their
        // defaults.
        for (auto bar = -2; bar <= plain.totalBars + 4; ++bar)
        {
            ASSERT_EQ (plain.tempoAtBar (bar), fast.tempoAtBar (bar)) << "bar " << bar;
            ASSERT_EQ (plain.timeSignatureAtBar (bar), fast.timeSignatureAtBar (bar)) << "bar " << bar;
            ASSERT_EQ (plain.cueWindowEnd (bar), fast.cueWindowEnd (bar)) << "bar " << bar;

            for (const auto beat : beats)
                ASSERT_EQ (plain.sampleForBarBeat (bar, beat), fast.sampleForBarBeat (bar, beat)) << "bar " << bar << " beat " << beat;
        }

        for (size_t i = 0; i < plain.tempoChanges.size(); ++i)
        {
            // Each side is asked with its own element, and then with a copy that is not an
            // element, so both the listed-before rule and the look-at-every-change rule are
            // compared.
            ASSERT_EQ (plain.tempoBefore (plain.tempoChanges[i]), fast.tempoBefore (fast.tempoChanges[i])) << "change " << i;

            const auto copy = plain.tempoChanges[i];
            ASSERT_EQ (plain.tempoBefore (copy), fast.tempoBefore (copy)) << "copy of change " << i;
        }
    }
}

TEST (TimelineQueries, PreparationLapsesWhenTheListsChangeLength)
{
    auto timeline = prepared (steadyTimeline (8));
    EXPECT_TRUE (timeline.hasPreparedQueries());

    timeline.tempoChanges.push_back ({ 3, 1.0, 60.0, 0.0 });
    // Adding a change alters the list's length, so preparation lapses. The answer then includes
    // the new change: bars 1 and 2 at 96000 each and bar 3 at 60 BPM, 192000.
    EXPECT_FALSE (timeline.hasPreparedQueries());
    EXPECT_EQ (timeline.sampleForBarBeat (4, 1.0), 192000 + 192000);

    timeline.prepareQueries();
    timeline.totalBars = 9;
    EXPECT_FALSE (timeline.hasPreparedQueries());
}

TEST (TimelineQueries, PreparedSampleForBarBeatDoesNotAllocate)
{
    auto timeline = steadyTimeline (64);
    timeline.tempoChanges.push_back ({ 17, 1.0, 90.0, 0.0 });
    timeline.timeSigChanges.push_back ({ 33, 7, 8 });

    for (juce::int32 bar = 1; bar <= 20; ++bar)
        timeline.barSampleMap.push_back ({ bar, 96000LL * (bar - 1) });

    timeline.prepareQueries();

    // Every bar from 1 to 64 is asked, on both sides of the tempo change at 17, the signature
    // change at 33 and the end of the recorded starts at 20.
    const ScopedAllocationCounter allocations;
    juce::int64 sum = 0;

    for (juce::int32 bar = 1; bar <= 64; ++bar)
        sum += timeline.sampleForBarBeat (bar, 2.5);

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_GT (sum, 0);

    // Unprepared, the segment path builds the segments on every call.
    timeline.preparedQueries = {};
    const ScopedAllocationCounter unpreparedAllocations;
    sum += timeline.sampleForBarBeat (40, 1.0);
    EXPECT_GT (unpreparedAllocations.count(), 0u);
}

TEST (TimelineQueries, TheSessionStorePublishesPreparedTimelines)
{
    SessionTimelineStore store;
    SessionTimeline timeline;
    // SessionTimeline derives from Timeline: only the Timeline part is assigned, and the session
    // fields keep their defaults.
    static_cast<Timeline&> (timeline) = steadyTimeline (8);
    store.set (timeline);

    // set prepares the timeline it publishes, so no reader has to.
    EXPECT_TRUE (store.get()->hasPreparedQueries());
}
