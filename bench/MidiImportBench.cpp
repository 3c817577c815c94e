// MIDI import of generated project files: a conductor track with a tempo change every second bar
// (half of them in the middle of a bar) and a meter change every tenth bar, and a track with one
// note per beat. The bar count is the argument; the time should grow in step with it.
//
//   build/bench/bench --benchmark_filter=MidiImport

#include "engine/MidiImport.h"

#include "harness/SmfTrack.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>
#include <memory>

namespace
{
    constexpr std::uint16_t benchPpq = 480;

    struct Meter
    {
        std::uint8_t num, denominatorPower;
    };

    constexpr Meter meters[] = { { 4, 2 }, { 3, 4 }, { 7, 3 }, { 5, 2 }, { 6, 3 }, { 3, 2 } };

    std::vector<std::uint8_t> generateProject (juce::int64 bars)
    {
        SmfTrack conductor, notes;
        juce::int64 barStart = 0;
        auto meter = meters[0];

        for (juce::int64 bar = 0; bar < bars; ++bar)
        {
            if (bar % 10 == 0)
            {
                meter = meters[(bar / 10) % std::size (meters)];
                conductor.timeSignature (barStart, meter.num, meter.denominatorPower);
            }

            const auto beatTicks = benchPpq * 4 / (1 << meter.denominatorPower);
            const auto barTicks = beatTicks * meter.num;

            if (bar % 2 == 0)
            {
                const auto at = (bar % 4 == 0) ? barStart : barStart + beatTicks;
                conductor.tempoBpm (at, 80.0 + static_cast<double> ((bar * 37) % 90));
            }

            for (int beat = 0; beat < meter.num; ++beat)
            {
                const auto at = barStart + beat * beatTicks;
                notes.noteOn (at, static_cast<std::uint8_t> (48 + beat)).noteOff (at + beatTicks / 2, static_cast<std::uint8_t> (48 + beat));
            }

            barStart += barTicks;
        }

        conductor.endOfTrack (barStart);
        notes.endOfTrack (barStart);
        return makeStandardMidiFile (1, benchPpq, { conductor, notes });
    }

    /** One file per bar count for the whole run. */
    const TemporaryMidiFile& projectFile (juce::int64 bars)
    {
        static std::map<juce::int64, std::unique_ptr<TemporaryMidiFile>> files;
        auto& file = files[bars];

        if (file == nullptr)
            file = std::make_unique<TemporaryMidiFile> (generateProject (bars));

        return *file;
    }
    /** Every import frees all it took; glibc then hands the top of the heap back to the system and
        takes it again in the next iteration, and on virtual machines those brk calls cost hundreds of
        microseconds each and swamp what is measured. A single import in the plug-in meets a heap that
        is already there, so the benchmark keeps freed memory for its duration (glibc's defaults,
        128 KiB each, come back afterwards). */
    struct KeepFreedHeap
    {
        KeepFreedHeap()
        {
            mallopt (M_TRIM_THRESHOLD, 1 << 30);
            mallopt (M_TOP_PAD, 64 << 20);
        }

        ~KeepFreedHeap()
        {
            mallopt (M_TRIM_THRESHOLD, 128 * 1024);
            mallopt (M_TOP_PAD, 128 * 1024);
        }
    };
} // namespace

static void MidiImportProject (benchmark::State& state)
{
    const auto bars = state.range (0);
    const auto path = projectFile (bars).path();
    const KeepFreedHeap keepFreedHeap;

    for (auto _ : state)
    {
        auto result = importMidiTimeline (path, 48000.0);

        if (! result.timeline)
        {
            state.SkipWithError (result.error.toRawUTF8());
            break;
        }

        benchmark::DoNotOptimize (result);
    }

    const auto result = importMidiTimeline (path, 48000.0);

    if (result.timeline)
    {
        state.counters["bars"] = static_cast<double> (result.timeline->totalBars);
        state.counters["tempoChanges"] = static_cast<double> (result.timeline->tempoChanges.size());
        state.counters["meterChanges"] = static_cast<double> (result.timeline->timeSigChanges.size());
    }

    state.SetComplexityN (bars);
}

BENCHMARK (MidiImportProject)->Arg (200)->Arg (2'000)->Arg (20'000)->Unit (benchmark::kMicrosecond)->Complexity (benchmark::oN);

// The largest file the import accepts: as many events as the limit allows, one tick apart.
static void MidiImportAtTheEventLimit (benchmark::State& state)
{
    static const auto file = []
    {
        SmfTrack track;
        track.noteOn (0, 60);
        std::vector<std::uint8_t> body;
        const auto runningEvents = MidiImportLimits::maximumEvents - 1;
        body.reserve (static_cast<size_t> (runningEvents) * 3);

        for (juce::int64 i = 0; i < runningEvents; ++i)
            body.insert (body.end(), { 0x01, static_cast<std::uint8_t> (i % 128), static_cast<std::uint8_t> (i % 2 == 0 ? 0 : 100) });

        track.raw (body);
        return std::make_unique<TemporaryMidiFile> (makeStandardMidiFile (0, benchPpq, { track }));
    }();

    const KeepFreedHeap keepFreedHeap;

    for (auto _ : state)
    {
        auto result = importMidiTimeline (file->path(), 48000.0);

        if (! result.timeline)
        {
            state.SkipWithError (result.error.toRawUTF8());
            break;
        }

        benchmark::DoNotOptimize (result);
    }
}

BENCHMARK (MidiImportAtTheEventLimit)->Unit (benchmark::kMillisecond)->Iterations (3);
