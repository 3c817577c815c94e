// The audio callback with cue playback active: processBlock at 48 kHz in blocks of 512 samples,
// stereo, against a bare copy of the same 512 cue samples into the two channels.
//
// The processor holds a restored session and a cue track that sounds in every block: the project
// with tempo and meter changes of the tests (16 bars, about 26 s), and the same map carried on to
// 500 bars (about 18 min), whose bar lookups have more bars to pass. The host's audio thread is
// a thread of this benchmark, not the message thread, so the record-pass feed and the transport
// figures run as under a host, with real-time scheduling (SCHED_FIFO) when the system grants it. It
// plays the last 2000 blocks of the project, every field of the position given.
//
// Reported over 200 batches (the Time column is one batch of 2000 blocks, about 21 s of audio):
//   medianNs, p99Ns, worstNs  processBlock per call, timed one by one (each includes one clock read,
//                             `clockNs`);
//   p999Ns, over10us          the 99.9th percentile and the number of calls above 10 us;
//   medianBudgetPct, worstBudgetPct  those as a share of the block's real-time budget (512 / 48000 s);
//   copyMedianNs, copyP999Ns, copyWorstNs  the bare copy timed one by one the same way: the worst
//                             cases of both are the machine's (preemption of the VM, interrupts);
//   blockNs, copyNs, ratio    per-block time of a whole batch timed at once (no clock per call):
//                             processBlock, the bare copy, and processBlock over the copy;
//   allocations               heap allocations on the audio thread in all processBlock calls;
//   silentBlocks              blocks that played nothing (must be 0: playback is active throughout);
//   realtime                  1 when the audio thread ran with real-time scheduling.

#include "engine/CuewrightAudioProcessor.h"

#include "harness/AllocationCounter.h"
#include "harness/PlaybackProject.h"
#include "harness/SimulatedHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int channels = 2;
    constexpr int blocksPerBatch = 2000;
    constexpr int batches = 200;

    using Clock = std::chrono::steady_clock;

    double nanosecondsBetween (Clock::time_point from, Clock::time_point to)
    {
        return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (to - from).count();
    }

    /** Gives the calling thread the real-time scheduling audio threads get from hosts, where the
        system allows it; true when it did. */
    bool makeThisThreadRealtime()
    {
        sched_param parameters {};
        parameters.sched_priority = std::min (80, sched_get_priority_max (SCHED_FIFO));
        return pthread_setschedparam (pthread_self(), SCHED_FIFO, &parameters) == 0;
    }

    /** A processor with a restored session and a cue track that sounds throughout, under a play
        head the benchmark sets before each block. */
    struct PlaybackRig
    {
        explicit PlaybackRig (int bars)
        {
            processor.setPlayConfigDetails (0, channels, rate, blockSize);
            processor.setPlayHead (&playHead);
            processor.prepareToPlay (rate, blockSize);

            auto project = ProjectMap::withChanges();
            project.bars = bars;
            const auto transport = project.transport (rate);
            const auto timeline = project.timeline (rate);

            track.setSize (1, (int) timeline.totalSamples);

            for (int i = 0; i < track.getNumSamples(); ++i)
                track.setSample (0, i, 0.25f * (float) std::sin (i * 0.0575));

            ready = writeCueTrack (1, track, rate, 16) != juce::File() && restoreSessionWithCueTrack (processor, timeline, 1);

            // Straight through the end of the project: the bar lookups have the most bars behind them.
            const auto first = std::max<juce::int64> (0, timeline.totalSamples - (juce::int64) (blocksPerBatch + 1) * blockSize);

            for (int b = 0; b < blocksPerBatch; ++b)
            {
                const auto sample = first + (juce::int64) b * blockSize;
                samples.push_back (sample);
                positions.push_back (positionCountingFromOne (transport, sample));
            }
        }

        ~PlaybackRig()
        {
            processor.releaseResources();
            processor.setPlayHead (nullptr);
        }

        CuewrightAudioProcessor processor;
        SimulatedPlayHead playHead;
        juce::AudioBuffer<float> track;
        std::vector<juce::int64> samples;
        std::vector<juce::AudioPlayHead::PositionInfo> positions;
        bool ready = false;
    };

    void BM_ProcessBlockWithPlayback (benchmark::State& state)
    {
        PlaybackRig rig ((int) state.range (0));

        if (! rig.ready)
        {
            state.SkipWithError ("the session with its cue track could not be restored");
            return;
        }

        std::vector<double> perCall, perCopy;
        perCall.reserve ((size_t) blocksPerBatch * batches);
        perCopy.reserve ((size_t) blocksPerBatch * batches);
        double bestBlockNs = 1.0e18, bestCopyNs = 1.0e18, clockNs = 1.0e18;
        std::size_t allocations = 0;
        int silentBlocks = 0;
        bool realtime = true;

        for (auto _ : state)
        {
            double batchNs = 0.0;

            std::thread audio ([&]
            {
                realtime = makeThisThreadRealtime() && realtime;
                juce::AudioBuffer<float> buffer (channels, blockSize);
                juce::MidiBuffer midi;
                const auto* source = rig.track.getReadPointer (0);

                // Each call timed on its own.
                {
                    const ScopedAllocationCounter counter;

                    for (int b = 0; b < blocksPerBatch; ++b)
                    {
                        rig.playHead.set (rig.positions[(size_t) b]);
                        const auto start = Clock::now();
                        rig.processor.processBlock (buffer, midi);
                        const auto end = Clock::now();

                        if (perCall.size() < perCall.capacity())
                            perCall.push_back (nanosecondsBetween (start, end));

                        if (buffer.getMagnitude (0, blockSize) == 0.0f)
                            ++silentBlocks;
                    }

                    allocations += counter.count();
                }

                // The bare copy, timed the same way: what the machine alone adds to the worst case.
                for (int b = 0; b < blocksPerBatch; ++b)
                {
                    const auto start = Clock::now();

                    for (int ch = 0; ch < channels; ++ch)
                        juce::FloatVectorOperations::copy (buffer.getWritePointer (ch), source + rig.samples[(size_t) b], blockSize);

                    const auto end = Clock::now();

                    if (perCopy.size() < perCopy.capacity())
                        perCopy.push_back (nanosecondsBetween (start, end));
                }

                // The whole batch at once, then the bare copy of the same samples.
                const auto blocksStart = Clock::now();

                for (int b = 0; b < blocksPerBatch; ++b)
                {
                    rig.playHead.set (rig.positions[(size_t) b]);
                    rig.processor.processBlock (buffer, midi);
                }

                const auto copiesStart = Clock::now();

                for (int b = 0; b < blocksPerBatch; ++b)
                    for (int ch = 0; ch < channels; ++ch)
                        juce::FloatVectorOperations::copy (buffer.getWritePointer (ch), source + rig.samples[(size_t) b], blockSize);

                const auto copiesEnd = Clock::now();
                benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);

                batchNs = nanosecondsBetween (blocksStart, copiesStart);
                bestBlockNs = std::min (bestBlockNs, batchNs / blocksPerBatch);
                bestCopyNs = std::min (bestCopyNs, nanosecondsBetween (copiesStart, copiesEnd) / blocksPerBatch);

                const auto a = Clock::now();
                const auto b = Clock::now();
                clockNs = std::min (clockNs, nanosecondsBetween (a, b));
            });

            audio.join();
            state.SetIterationTime (batchNs * 1.0e-9);
        }

        std::sort (perCall.begin(), perCall.end());
        std::sort (perCopy.begin(), perCopy.end());
        const auto quantile = [] (const std::vector<double>& sorted, double q)
        {
            return sorted[(size_t) std::min<double> ((double) sorted.size() - 1, q * (double) sorted.size())];
        };
        const auto at = [&] (double q) { return quantile (perCall, q); };
        const auto budgetNs = blockSize / rate * 1.0e9;

        state.counters["medianNs"] = at (0.5);
        state.counters["p99Ns"] = at (0.99);
        state.counters["p999Ns"] = at (0.999);
        state.counters["worstNs"] = perCall.back();
        state.counters["over10us"] = (double) (perCall.end() - std::upper_bound (perCall.begin(), perCall.end(), 10000.0));
        state.counters["copyMedianNs"] = quantile (perCopy, 0.5);
        state.counters["copyP999Ns"] = quantile (perCopy, 0.999);
        state.counters["copyWorstNs"] = perCopy.back();
        state.counters["medianBudgetPct"] = 100.0 * at (0.5) / budgetNs;
        state.counters["worstBudgetPct"] = 100.0 * perCall.back() / budgetNs;
        state.counters["clockNs"] = clockNs;
        state.counters["blockNs"] = bestBlockNs;
        state.counters["copyNs"] = bestCopyNs;
        state.counters["ratio"] = bestBlockNs / bestCopyNs;
        state.counters["allocations"] = (double) allocations;
        state.counters["silentBlocks"] = silentBlocks;
        state.counters["calls"] = (double) perCall.size();
        state.counters["realtime"] = realtime ? 1.0 : 0.0;
    }
} // namespace

BENCHMARK (BM_ProcessBlockWithPlayback)->Arg (16)->Arg (500)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (batches);
