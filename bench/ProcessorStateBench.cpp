// Restoring the plug-in state of projects of growing size: a tempo change on every bar (half of
// them inside the bar), a meter change every tenth bar and a full bar map. The bar count is the
// argument; the time should grow in step with it (the summary text once grew with its square:
// 100,000 tempo changes took 25 s). Also what refusing a hostile state costs.
//
//   build/bench/bench --benchmark_filter=PluginState

#include "engine/CuewrightAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    juce::String stateOfProject (juce::int64 bars)
    {
        SessionTimeline timeline;
        timeline.sampleRate = 48000.0;
        timeline.totalBars = (juce::int32) bars;
        juce::int64 sample = 0;

        for (juce::int32 bar = 1; bar <= bars; ++bar)
        {
            const auto bpm = 80.0 + (bar * 37) % 90;
            const auto num = bar % 10 == 1 ? 3 + bar % 5 : 0;

            if (num > 0)
                timeline.timeSigChanges.push_back ({ bar, num, 4 });

            timeline.tempoChanges.push_back ({ bar, bar % 2 == 0 ? 2.5 : 1.0, bpm, bpm });
            timeline.barSampleMap.push_back ({ bar, sample });
            sample += (juce::int64) (48000.0 * 60.0 / bpm * 4.0);
        }

        timeline.totalSamples = sample;
        timeline.barEventCount = (juce::int32) bars;
        return R"({"render": {}, "recording": )" + juce::JSON::toString (writeTimelineJson (timeline), true) + "}";
    }

    void restore (CuewrightAudioProcessor& processor, const juce::String& text)
    {
        processor.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    }
} // namespace

static void PluginStateRestoreProject (benchmark::State& state)
{
    const auto text = stateOfProject (state.range (0));
    CuewrightAudioProcessor processor;

    // Shut down, so that no cue-preview job plans the timeline in the background while restoring
    // is measured, and nothing piles up on the message queue.
    processor.stopAllWork();

    for (auto _ : state)
        restore (processor, text);

    if (! processor.getSessionTimeline()->isValid())
        state.SkipWithError ("the state was not restored");

    state.counters["stateBytes"] = (double) text.getNumBytesAsUTF8();
    state.SetComplexityN (state.range (0));
}

BENCHMARK (PluginStateRestoreProject)->Arg (1'000)->Arg (10'000)->Arg (100'000)->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);

// 300,000 keys in "render" once took 18 s to parse; now the check refuses them before JUCE parses.
static void PluginStateRefuseManyKeys (benchmark::State& state)
{
    juce::MemoryOutputStream text;
    text << R"({"render": {)";

    for (int i = 0; i < 300'000; ++i)
        text << (i > 0 ? ", " : "") << "\"key" << i << "\": 0";

    text << "}}";
    const auto state300k = text.toUTF8();
    CuewrightAudioProcessor processor;
    processor.stopAllWork();

    for (auto _ : state)
        restore (processor, state300k);

    state.counters["stateBytes"] = (double) state300k.getNumBytesAsUTF8();
}

BENCHMARK (PluginStateRefuseManyKeys)->Unit (benchmark::kMillisecond);
