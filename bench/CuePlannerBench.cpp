// The cue planner over long projects: a recorded bar grid with a tempo change on most bars (ramps,
// steps and mid-bar drops) and a signature change every 32 bars, so that any walk over the lists
// per bar would show as quadratic growth between the 500- and the 10,000-bar runs.

#include "cues/CuePlanner.h"

#include <benchmark/benchmark.h>

namespace
{
    Timeline makeBusyTimeline (juce::int32 bars)
    {
        Timeline timeline;
        timeline.sampleRate = 48000.0;
        timeline.totalBars = bars;
        timeline.totalSamples = 96000LL * bars;
        timeline.timeSigChanges = { { 1, 4, 4 } };

        for (juce::int32 bar = 1; bar <= bars; ++bar)
        {
            timeline.barSampleMap.push_back ({ bar, 96000LL * (bar - 1) });

            // Ramps of 16 bars, a jump every 64 bars, a mid-bar drop every 40 bars.
            const auto bpm = 90.0 + (bar % 16) * 1.5 + ((bar / 64) % 3) * 12.0;
            timeline.tempoChanges.push_back ({ bar, 1.0, bpm, 0.0 });

            if (bar % 40 == 0)
                timeline.tempoChanges.push_back ({ bar, 3.0, bpm - 12.0, 0.0 });

            if (bar % 32 == 0)
                timeline.timeSigChanges.push_back ({ bar, (bar / 32) % 2 == 0 ? 4 : 7, (bar / 32) % 2 == 0 ? 4 : 8 });
        }

        return timeline;
    }

    void buildCueListOnce (benchmark::State& state, bool preparedTimeline)
    {
        auto timeline = makeBusyTimeline (static_cast<juce::int32> (state.range (0)));

        if (preparedTimeline)
            timeline.prepareQueries();

        for (auto _ : state)
        {
            auto cues = buildCueList (timeline, BarReadingMode::tactical, {}, {}, AnnouncementLanguage::english);
            benchmark::DoNotOptimize (cues.data());
        }

        state.SetComplexityN (state.range (0));
    }

    void BM_BuildCueList (benchmark::State& state)
    {
        buildCueListOnce (state, false);
    }

    void BM_BuildCueListPreparedTimeline (benchmark::State& state)
    {
        buildCueListOnce (state, true);
    }

    void BM_BuildCueTextPreview (benchmark::State& state)
    {
        const auto timeline = makeBusyTimeline (static_cast<juce::int32> (state.range (0)));
        const auto cues = buildCueList (timeline, BarReadingMode::standard, {}, {}, AnnouncementLanguage::chinese);

        for (auto _ : state)
        {
            auto rows = buildCueTextPreview (cues, timeline);
            benchmark::DoNotOptimize (rows.data());
        }

        state.SetComplexityN (state.range (0));
    }

    /** One audio block's mapping on the prepared session timeline, through the tempo segments. */
    void BM_SampleForBarBeatPrepared (benchmark::State& state)
    {
        auto timeline = makeBusyTimeline (static_cast<juce::int32> (state.range (0)));
        timeline.barSampleMap.clear();
        timeline.prepareQueries();
        juce::int32 bar = 1;

        for (auto _ : state)
        {
            benchmark::DoNotOptimize (timeline.sampleForBarBeat (bar, 2.5));
            bar = bar % timeline.totalBars + 1;
        }
    }
} // namespace

BENCHMARK (BM_BuildCueList)->Arg (500)->Arg (10000)->Unit (benchmark::kMillisecond)->Complexity();
BENCHMARK (BM_BuildCueListPreparedTimeline)->Arg (500)->Arg (10000)->Unit (benchmark::kMillisecond)->Complexity();
BENCHMARK (BM_BuildCueTextPreview)->Arg (500)->Arg (10000)->Unit (benchmark::kMillisecond)->Complexity();
BENCHMARK (BM_SampleForBarBeatPrepared)->Arg (500)->Arg (10000);
