// The plug-in window on the message thread:
//   BM_EditorResized           resized at 540 x 620 (the whole layout, fonts compared, nothing
//                              changed);
//   BM_EditorFullPaint/W/H     the whole window with its children painted into an image at pixel
//                              scale 1, at the design size and at the largest size (goal: < 8 ms);
//   BM_EditorTimerTick/playing one tick of the 66 ms timer (record feed, status refresh) with a
//                              2,000-bar timeline stored, while a simulated host plays it on its
//                              own audio thread (playing = 1) or stands stopped (0); goal < 0.2 ms.
//                              `repaintsPerTick` counts the window's repaint requests (its own and
//                              its children's): with nothing shown changing it must be 0, while
//                              playing only the bar change (every 2 s, every ~30 ticks) repaints.
// Every editor here is headless (never on the desktop), as in the tests.

#include "engine/CuewrightAudioProcessor.h"
#include "engine/MidiImport.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/PlaybackProject.h"
#include "harness/SimulatedHost.h"
#include "harness/SteadyTimeline.h"
#include "harness/WindowStates.h"
#include "support/EngineTexts.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace
{
/** Counts the repaint requests that reach the window (a child's repaint reaches its parent). */
struct RepaintCounter final : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override {}

    std::int64_t count = 0;
};

void BM_EditorResized (benchmark::State& state)
{
    HeadlessEditor window;
    putWindowInState (window.processor(), window.editor(), ShownState::ready);
    window.editor().refreshStatus();

    for (auto _ : state)
        window.editor().resized();
}

void BM_EditorFullPaint (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    const auto height = (int) state.range (1);

    HeadlessEditor window;
    auto& editor = window.editor();

    if (! putWindowInState (window.processor(), editor, ShownState::ready))
    {
        state.SkipWithError ("the cue track could not be restored");
        return;
    }

    editor.setSize (width, height);
    editor.refreshStatus();
    juce::Image image (juce::Image::ARGB, width, height, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }
}

void BM_EditorTimerTick (benchmark::State& state)
{
    const auto playing = state.range (0) != 0;

    HeadlessEditor window;
    auto& processor = window.processor();
    auto& editor = window.editor();
    processor.storeSessionTimeline (makeImportedSessionTimeline (steadyTimeline (2000), 0));
    processor.setStage (WorkflowState::Recorded, textTimelineImportedFromMidi());

    // The host plays the project from bar 100 on a thread of its own for as long as the
    // benchmark runs.
    const auto transport = SimulatedTransport::steady (48000.0, 120.0);
    SimulatedHost host (processor, 48000.0, 512);
    std::atomic<bool> hostRunning{ true };
    std::atomic<juce::int64> nextBlock{ 0 };
    const auto start = transport.sampleOfBar (100);

    std::thread hostThread ([&]
                            {
                                    while (hostRunning)
                                    {
                                        const auto first = nextBlock.load();
                                        host.play (64, [&transport, start, first, playing] (juce::int64 block)
                                                   { return std::optional (positionCountingFromOne (transport, start + (first + block) * 512, playing)); });
                                        nextBlock += playing ? 64 : 0;
                                        std::this_thread::sleep_for (std::chrono::milliseconds (2));
                                    } });

    MessagePump::runFor (50);
    editor.timerCallback();
    editor.timerCallback();

    // Repaint requests of an invisible component go nowhere: show it as a host would.
    editor.setVisible (true);
    auto* counter = new RepaintCounter();
    editor.setCachedComponentImage (counter);
    std::int64_t ticks = 0;

    for (auto _ : state)
    {
        editor.timerCallback();
        ++ticks;
    }

    state.counters["repaintsPerTick"] = ticks > 0 ? (double) counter->count / (double) ticks : 0.0;
    editor.setCachedComponentImage (nullptr);

    hostRunning = false;
    hostThread.join();
}
} // namespace

BENCHMARK (BM_EditorResized)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorFullPaint)->Args ({ 540, 620 })->Args ({ 945, 1085 })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorTimerTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
