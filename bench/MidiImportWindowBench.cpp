// A MIDI file dropped on the window and imported to the end, the way a user does it (the import
// notice switched off), then the project saved and reopened as a host does. The file is read on a
// background job; what the window must never do is stop answering, so the figure that counts is
// the longest single dispatch of the message loop from the drop until the timeline is applied.
//
// Reported per file (the Time column is the wall time from the drop until the timeline is
// applied or the error is shown):
//   longestDispatchMs the longest dispatch of the message loop in that time (CPU time of the
//                     message thread): how long the window and the host could not react
//   saveMs, stateMB   the host saving the project afterwards (getStateInformation, CPU time of
//                     the calling thread, the second of two saves) and its size
//   restoreMs         the host reopening the project from that state (CPU time)
//   restored          1 when the reopened project holds the imported timeline again, else 0
//   tempoChanges      the tempo changes the stored timeline holds (0 when the file was refused)
//   peakExtraMB       the process's peak resident memory from the drop through the reopening,
//                     above what it held before
//
//   xvfb-run -a build/bench/bench --benchmark_filter=MidiDropImport

#include "engine/CuewrightAudioProcessor.h"

#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/SmfTrack.h"
#include "support/UserPreferences.h"

#include "ProcessMeasures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

namespace
{
using namespace ProcessMeasures;

constexpr std::uint16_t ppq = 480;
constexpr juce::int64 barTicks = 4 * ppq;

/** 1,999,990 tempo events on tick 0, alternating 120 and 121 BPM, in a 4-bar file: the events
    the import may read, almost all of them one tempo change after the other. */
std::vector<std::uint8_t> tempoEventsAtTickZero()
{
    SmfTrack conductor;
    conductor.timeSignature (0, 4, 2);

    for (int i = 0; i < 1'999'990; ++i)
        conductor.tempoBpm (0, i % 2 == 0 ? 120.0 : 121.0);

    conductor.endOfTrack (4 * barTicks);
    return makeStandardMidiFile (1, ppq, { conductor });
}

/** A tempo ramp from 60 to 180 BPM and back on every tick of `bars` bars (one tempo event a
    tick, each a different tempo): the densest ramp a file can hold. */
std::vector<std::uint8_t> rampOnEveryTick (int bars)
{
    SmfTrack conductor;
    conductor.timeSignature (0, 4, 2);
    const auto ticks = bars * barTicks;

    for (juce::int64 tick = 0; tick < ticks; ++tick)
    {
        const auto phase = (double) (tick % (8 * barTicks)) / (double) (8 * barTicks);
        conductor.tempoBpm (tick, 60.0 + 120.0 * (phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase));
    }

    conductor.endOfTrack (ticks);
    return makeStandardMidiFile (1, ppq, { conductor });
}

/** A tempo change on every 16th note of `bars` bars: a project whose every bar is a ramp,
    written as DAWs write ramps. */
std::vector<std::uint8_t> rampOnEverySixteenth (int bars)
{
    SmfTrack conductor;
    conductor.timeSignature (0, 4, 2);
    const auto ticks = bars * barTicks;

    for (juce::int64 tick = 0; tick < ticks; tick += ppq / 4)
        conductor.tempoBpm (tick, 90.0 + (double) ((tick / (ppq / 4)) % 61));

    conductor.endOfTrack (ticks);
    return makeStandardMidiFile (1, ppq, { conductor });
}

/** 50,000 tempo events, one on every 64th note (64 a bar) through 782 bars of 4/4, each a
    different tempo from the one before: as many tempo changes as an import accepts. */
std::vector<std::uint8_t> tempoChangesAtTheLimit()
{
    SmfTrack conductor;
    conductor.timeSignature (0, 4, 2);

    for (juce::int64 i = 0; i < 50'000; ++i)
        conductor.tempoBpm (i * (ppq / 16), 80.0 + (double) (i % 80));

    conductor.endOfTrack (50'000 * (ppq / 16));
    return makeStandardMidiFile (1, ppq, { conductor });
}

/** 200,000 bars (the bar limit) alternating 1/16 and 2/16: a meter change on every bar. */
std::vector<std::uint8_t> meterOnEveryBar()
{
    SmfTrack conductor;
    juce::int64 tick = 0;

    for (int bar = 0; bar < 199'999; ++bar)
    {
        const auto sixteenths = bar % 2 == 0 ? 1 : 2;
        conductor.timeSignature (tick, (std::uint8_t) sixteenths, 4);
        tick += sixteenths * ppq / 4;
    }

    conductor.endOfTrack (tick);
    return makeStandardMidiFile (1, ppq, { conductor });
}

struct FileCase
{
    const char* name;
    std::vector<std::uint8_t> (*make)();
};

const FileCase fileCases[] = {
    { "tempoEventsAtTickZero", []
      { return tempoEventsAtTickZero(); } },
    { "rampOnEveryTick4Bars", []
      { return rampOnEveryTick (4); } },
    { "rampOnEverySixteenth20000Bars", []
      { return rampOnEverySixteenth (20'000); } },
    { "steady20000Bars", []
      { return steadyFourFourFile (20'000); } },
    { "tempoChangesAtTheLimit", []
      { return tempoChangesAtTheLimit(); } },
    { "meterOnEveryBar200000Bars", []
      { return meterOnEveryBar(); } },
};

const TemporaryMidiFile& fileFor (int index)
{
    static std::map<int, std::unique_ptr<TemporaryMidiFile>> files;
    auto& file = files[index];

    if (file == nullptr)
        file = std::make_unique<TemporaryMidiFile> (fileCases[index].make());

    return *file;
}

void MidiDropImport (benchmark::State& state)
{
    const auto index = (int) state.range (0);
    state.SetLabel (fileCases[index].name);
    const auto path = fileFor (index).path();
    UserPreferences::instance().setSuppressMidiTimelineImportWarning();
    auto* messages = juce::MessageManager::getInstance();

    double longestMs = 0.0, saveMs = 0.0, restoreMs = 0.0, stateMb = 0.0, peakExtraMb = 0.0;
    double restored = 0.0, tempoChanges = 0.0;

    for (auto _ : state)
    {
        HeadlessEditor window;
        auto& editor = window.editor();
        auto& processor = window.processor();

        // What the window does when it opens is not the import's.
        for (const auto until = juce::Time::getMillisecondCounter() + 500; juce::Time::getMillisecondCounter() < until;)
            messages->runDispatchLoopUntil (10);

        resetPeakMemory();
        const auto before = statusKb ("VmRSS");
        const auto started = std::chrono::steady_clock::now();

        auto cpu = threadCpuMs();
        editor.filesDropped ({ path }, 10, 10);
        auto longest = threadCpuMs() - cpu;

        // Until the timeline is applied, or the import's error is shown (which ends the
        // busy overlay too).
        const auto finished = [&]
        {
            return ! EditorTestAccess::pendingImport (editor).has_value() && ! EditorTestAccess::busyOverlayShown (editor);
        };

        while (! finished())
        {
            cpu = threadCpuMs();
            messages->runDispatchLoopUntil (1);
            longest = std::max (longest, threadCpuMs() - cpu);
        }

        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count());

        // The host saves the project and opens it again; measured alone, once the generation the
        // import started and every job have ended.
        processor.stopAllWork();
        processor.stopThread (60000);
        processor.waitForBackgroundJobs (60000);
        const auto timeline = processor.getSessionTimeline();
        tempoChanges = timeline->isValid() ? (double) timeline->tempoChanges.size() : 0.0;

        // Saved twice, the second save counted: the first one's cost also depends on how much
        // freed memory the import left for it to reuse (on a virtual machine, touching fresh pages
        // can cost more than the save itself), and hosts save a project many times.
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        auto t0 = threadCpuMs();
        processor.getStateInformation (saved);
        saveMs = std::max (saveMs, threadCpuMs() - t0);
        stateMb = (double) saved.getSize() / (1024.0 * 1024.0);

        CuewrightAudioProcessor reopened;
        reopened.stopAllWork();
        t0 = threadCpuMs();
        reopened.setStateInformation (saved.getData(), (int) saved.getSize());
        restoreMs = std::max (restoreMs, threadCpuMs() - t0);

        const auto back = reopened.getSessionTimeline();
        restored = timeline->isValid() && back->isValid() && back->totalBars == timeline->totalBars
                           && back->tempoChanges.size() == timeline->tempoChanges.size() && back->barSampleMap.size() == timeline->barSampleMap.size()
                       ? 1.0
                       : 0.0;

        longestMs = std::max (longestMs, longest);
        peakExtraMb = std::max (peakExtraMb, (statusKb ("VmHWM") - before) / 1024.0);
    }

    state.counters["longestDispatchMs"] = longestMs;
    state.counters["saveMs"] = saveMs;
    state.counters["stateMB"] = stateMb;
    state.counters["restoreMs"] = restoreMs;
    state.counters["restored"] = restored;
    state.counters["tempoChanges"] = tempoChanges;
    state.counters["peakExtraMB"] = peakExtraMb;
}
} // namespace

BENCHMARK (MidiDropImport)->DenseRange (0, (int) std::size (fileCases) - 1)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
