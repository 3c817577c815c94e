/*
 * Checks Timeline::isConsistent against damaged timelines, against the shapes the builders
 * produce, against a MIDI import and across sample rates. Every hand-made case starts from
 * fourBars, and a named lambda changes one thing. SCOPED_TRACE then reports which case broke. Each
 * bar of the base is 96000 samples: four beats of 0.5 s at 48 kHz.
 */
#include "engine/MidiImport.h"
#include "engine/Timeline.h"

#include "harness/SmfTrack.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    /** Four bars of 4/4 at 120 BPM, 48 kHz, ending where bar 5 would start. */
    Timeline fourBars()
    {
        Timeline timeline;
        timeline.sampleRate = 48000.0;
        timeline.totalBars = 4;
        timeline.totalSamples = 4 * 96000;
        // The fields are bar, beat in bar, tempo and announced tempo, and a signature change is
        // bar, numerator and denominator.
        timeline.tempoChanges.push_back ({ 1, 1.0, 120.0, 120.0 });
        timeline.timeSigChanges.push_back ({ 1, 4, 4 });

        for (int bar = 1; bar <= 4; ++bar)
            timeline.barSampleMap.push_back ({ bar, 96000LL * (bar - 1) });

        return timeline;
    }

    struct Case
    {
        // A readable label that SCOPED_TRACE prints when this case's expectation fails.
        const char* name;
        std::function<void (Timeline&)> change;
    };
} // namespace

TEST (TimelineConsistency, TimelinesThatDoNotFitTheirBarsAreRefused)
{
    // The length bound at work: the last bar starts at 3 * 96000 = 288000, its slowest, longest
    // form lasts 96000, and a second adds 48000, so 432000 passes and 432001 is refused. The list
    // cases: five signature changes in four bars, and 1 + 4 * 64 = 257 tempo changes in four bars.
    const Case cases[] = {
        // The length: at most the last bar's start plus that bar at its slowest and longest.
        { "a length of 2^31 samples after four bars", [] (Timeline& t) { t.totalSamples = 2147483647; } },
        { "the same length with a tempo near 0",      [] (Timeline& t) { t.totalSamples = 2147483647; t.tempoChanges[0].bpm = 1.0e-9; } },
        { "the same length with a huge tempo",        [] (Timeline& t) { t.totalSamples = 2147483647; t.tempoChanges[0].bpm = 1.0e300; } },
        { "a sample past a bar and a second more",    [] (Timeline& t) { t.totalSamples = 3 * 96000 + 96000 + 48000 + 1; } },
        { "no bar map and a length of 2^31",          [] (Timeline& t) { t.barSampleMap.clear(); t.totalSamples = 2147483647; } },
        // The lists.
        { "more signature changes than bars",         [] (Timeline& t) { for (int bar = 1; bar <= 4; ++bar) t.timeSigChanges.push_back ({ bar, 3, 4 }); } },
        { "more than 64 tempo changes a bar",         [] (Timeline& t) { for (int i = 0; i < 4 * 64; ++i) t.tempoChanges.push_back ({ 1 + i / 64, 1.0 + (i % 64) / 16.0, 100.0 + i % 2, 0.0 }); } },
        { "100000 tempo changes in four bars",        [] (Timeline& t) { t.tempoChanges.assign (100000, { 2, 1.0, 120.0, 0.0 }); } },
        { "tempo changes out of bar order",           [] (Timeline& t) { t.tempoChanges.push_back ({ 3, 1.0, 90.0, 0.0 }); t.tempoChanges.push_back ({ 2, 1.0, 100.0, 0.0 }); } },
        { "signature changes out of bar order",       [] (Timeline& t) { t.timeSigChanges.push_back ({ 3, 3, 4 }); t.timeSigChanges.push_back ({ 2, 4, 4 }); } },
        { "a tempo change after the last bar",        [] (Timeline& t) { t.tempoChanges.push_back ({ 5, 1.0, 90.0, 0.0 }); } },
        { "a signature change before the first bar",  [] (Timeline& t) { t.timeSigChanges.insert (t.timeSigChanges.begin(), { -3, 3, 4 }); } },
        { "a bar twice in the bar map",               [] (Timeline& t) { t.barSampleMap[2].bar = 2; } },
        { "bar starts going backwards",               [] (Timeline& t) { t.barSampleMap[3].sample = 1000; } },
        { "a bar map past the last bar",              [] (Timeline& t) { t.barSampleMap.push_back ({ 5, 4 * 96000 }); } },
        { "not valid at all",                         [] (Timeline& t) { t.totalBars = 0; } },
    };

    // The unchanged base must pass, so that each refusal below comes from its own change alone.
    ASSERT_TRUE (fourBars().isConsistent());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto timeline = fourBars();
        c.change (timeline);
        EXPECT_FALSE (timeline.isConsistent());
    }
}

TEST (TimelineConsistency, WhatTheBuildersMakeFits)
{
    // Worked lengths: a 30 BPM bar in 4/4 lasts 8 s, which is 384000 samples, and a 7/4 bar at 120
    // BPM lasts 3.5 s, which is 168000. In the count-in case bars -1 and 0 sit at 0 and 96000, so
    // bar 1 moves to 192000. In the bar-17 case totalBars is 20, with four bars mapped.
    const Case cases[] = {
        { "a last bar played out to its end and a second more", [] (Timeline& t) { t.totalSamples = 3 * 96000 + 96000 + 48000; } },
        { "a last bar cut short",                  [] (Timeline& t) { t.totalSamples = 3 * 96000 + 1; } },
        { "the last bar slower than the first",    [] (Timeline& t) { t.tempoChanges.push_back ({ 4, 1.0, 30.0, 30.0 }); t.totalSamples = 3 * 96000 + 4 * 96000; } },
        { "a long last bar in 7/4",                [] (Timeline& t) { t.timeSigChanges.push_back ({ 4, 7, 4 }); t.totalSamples = 3 * 96000 + 168000; } },
        { "a tempo ramp of 64 changes in one bar", [] (Timeline& t) { for (int i = 0; i < 64; ++i) t.tempoChanges.push_back ({ 2, 1.0 + i / 16.0, 120.0 - i, 120.0 - i }); } },
        { "count-in bars before bar 1",            [] (Timeline& t) { t.barSampleMap.insert (t.barSampleMap.begin(), { { -1, 0 }, { 0, 96000 } }); for (auto& e : t.barSampleMap) e.sample += e.bar >= 1 ? 192000 : 0; t.totalSamples += 192000; t.tempoChanges[0].bar = -1; } },
        { "a pass that began at bar 17",           [] (Timeline& t) { t.analysisStartBar = 17; t.totalBars = 20; for (auto& e : t.barSampleMap) e.bar += 16; t.tempoChanges[0].bar = 17; t.timeSigChanges[0].bar = 17; } },
        { "no bar map, bars from the tempo",       [] (Timeline& t) { t.barSampleMap.clear(); } },
        { "no tempo or signature changes",         [] (Timeline& t) { t.tempoChanges.clear(); t.timeSigChanges.clear(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto timeline = fourBars();
        c.change (timeline);
        EXPECT_TRUE (timeline.isConsistent());
    }
}

TEST (TimelineConsistency, EveryImportFits)
{
    TemporaryUserFolders folders;

    // A count-in bar before the "1.1" marker, a tempo ramp of 48 changes inside two bars, 7/8 and
    // 5/4, and the last note deep inside the last bar.
    SmfTrack conductor;
    // The signature's denominator is given as a power of two, so (4, 2) is 4/4. At 480 ticks a
    // quarter, the "1.1" marker at tick 1920 comes one 4/4 bar in, which leaves a count-in bar
    // before it.
    conductor.timeSignature (0, 4, 2).tempoBpm (0, 96.0).marker (1920, "1.1");

    // Starting at tick 3840, 48 changes fall 80 ticks apart, spanning 3840 ticks, which is two 4/4
    // bars.
    for (int i = 0; i < 48; ++i)
        conductor.tempoBpm (2 * 1920 + i * 80, 96.0 + i);

    conductor.timeSignature (5 * 1920, 7, 3).timeSignature (5 * 1920 + 840, 5, 2).endOfTrack (5 * 1920 + 840);

    SmfTrack notes;
    // 2399 ticks is one tick short of a 5/4 bar of 2400 ticks, so the note stops just before the
    // last bar ends.
    const juce::int64 end = 5 * 1920 + 840 + 2399;
    notes.noteOn (0, 60).noteOff (end, 60).endOfTrack (end);

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        // Format 1 with 480 ticks a quarter, which makes the 1920-tick 4/4 bars used above.
        const TemporaryMidiFile midi (makeStandardMidiFile (1, 480, { conductor, notes }));
        const auto result = importMidiTimeline (midi.path(), rate);
        ASSERT_TRUE (result.timeline.has_value()) << result.error;
        EXPECT_LT (result.timeline->barSampleMap.front().bar, 1);
        // More tempo changes than bars means the import keeps the ramp rather than one tempo per
        // bar.
        EXPECT_GT (result.timeline->tempoChanges.size(), (size_t) result.timeline->totalBars);
        EXPECT_TRUE (result.timeline->isConsistent());
    }
}

TEST (TimelineConsistency, OnlyRatesAHostCanRunFit)
{
    const auto fourBarsAt = [] (double rate)
    {
        auto timeline = fourBars();
        timeline.sampleRate = rate;
        // Each bar is two seconds at the given rate, rounded to whole samples: at 44100 that is
        // 88200.
        const auto bar = (juce::int64) std::llround (2.0 * rate);
        timeline.totalSamples = 4 * bar;

        for (auto& entry : timeline.barSampleMap)
            entry.sample = bar * (entry.bar - 1);

        return timeline;
    };

    // The accepted range runs from 8000 to 768000 inclusive, and one sample per second past either
    // end is refused.
    for (const auto rate : { 8000.0, 11025.0, 44100.0, 48000.0, 192000.0, 768000.0 })
        EXPECT_TRUE (fourBarsAt (rate).isConsistent()) << rate;

    for (const auto rate : { 7999.0, 768001.0 })
        EXPECT_FALSE (fourBarsAt (rate).isConsistent()) << rate;

    // Positions counted at such rates are no positions: four bars fit in any length.
    for (const auto rate : { 1.0e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
    {
        auto timeline = fourBars();
        timeline.sampleRate = rate;
        EXPECT_FALSE (timeline.isConsistent()) << rate;
    }
}
