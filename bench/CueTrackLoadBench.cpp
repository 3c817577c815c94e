// Loading the rendered cue track of a 20-minute project into playback, the way a finished
// generation does: 48 kHz mono, 16-bit WAV (57.6 million samples, 230 MB once decoded as float).
// The processor already plays the track of the previous run, so every load replaces a loaded
// track. The load job decodes the file off the message thread; what is timed here is what is left
// for the message thread, and what the load costs in memory.
//
// Reported per load (the Time column is the wall time from the request until the track plays):
//   messageThreadMs   CPU time the message thread spends on the load: the request, and the
//                     delivery of the job's result until the new track plays
//   longestDispatchMs the longest single dispatch of the message loop in that time (CPU time): how
//                     long the window could not repaint or react
//   peakExtraMB       the process's peak resident memory during the load, above what it held
//                     before (the loaded old track is part of what it held before)
//   trackMB           one decoded track, for comparison

#include "engine/CuewrightAudioProcessor.h"

#include "cues/CueFiles.h"
#include "harness/PlaybackProject.h"

#include "ProcessMeasures.h"

#include <benchmark/benchmark.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cmath>

namespace
{
    using namespace ProcessMeasures;

    constexpr double rate = 48000.0;
    constexpr int bars = 600;                                   // 4/4 at 120 BPM: 2 s a bar, 20 minutes
    constexpr juce::int64 barLength = (juce::int64) (rate * 2.0);
    constexpr juce::int64 trackLength = barLength * bars;

    SessionTimeline twentyMinutes()
    {
        SessionTimeline timeline;
        timeline.sampleRate = rate;
        timeline.totalBars = bars;
        timeline.totalSamples = trackLength;
        timeline.tempoChanges.push_back ({ 1, 1.0, 120.0, 120.0 });
        timeline.timeSigChanges.push_back ({ 1, 4, 4 });
        timeline.barEventCount = bars;

        for (int bar = 1; bar <= bars; ++bar)
            timeline.barSampleMap.push_back ({ bar, barLength * (bar - 1) });

        return timeline;
    }

    /** Writes the slot's cue track a piece at a time: a short tone on every bar, silence between. */
    bool writeLongCueTrack (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());

        if (stream == nullptr)
            return false;

        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 16, {}, 0));

        if (writer == nullptr)
            return false;

        stream.release();
        juce::AudioBuffer<float> bar (1, (int) barLength);
        bar.clear();

        for (int i = 0; i < 9600; ++i)
            bar.setSample (0, i, 0.3f * (float) std::sin (i * 0.0575));

        for (int b = 0; b < bars; ++b)
            if (! writer->writeFromAudioSampleBuffer (bar, 0, bar.getNumSamples()))
                return false;

        return true;
    }

    bool trackPlays (const CuewrightAudioProcessor& processor)
    {
        const auto status = processor.getStatus();
        return status.hasCueAudio && ! status.cueAudioLoading;
    }

    void BM_LoadTwentyMinuteCueTrack (benchmark::State& state)
    {
        CuewrightAudioProcessor processor;
        processor.setPlayConfigDetails (0, 2, rate, 512);
        processor.prepareToPlay (rate, 512);

        if (! writeLongCueTrack (cueFileForNumber (1))
            || ! restoreSessionWithCueTrack (processor, twentyMinutes(), 1, {}, 300000))
        {
            state.SkipWithError ("the 20-minute session with its cue track could not be restored");
            return;
        }

        if (! resetPeakMemory() || statusKb ("VmHWM") < 0.0)
        {
            state.SkipWithError ("this system gives no resettable peak of resident memory");
            return;
        }

        auto* messages = juce::MessageManager::getInstance();
        double messageMs = 0.0, longestMs = 0.0, peakExtraMb = 0.0;

        for (auto _ : state)
        {
            resetPeakMemory();
            const auto before = statusKb ("VmRSS");
            const auto started = std::chrono::steady_clock::now();

            auto cpu = threadCpuMs();
            processor.loadRenderedCueAudio();
            auto spent = threadCpuMs() - cpu;
            auto longest = spent;

            // The job decodes the file meanwhile; the message thread has nothing to do until the
            // job has posted its result (the loop's own polling is not the load's work).
            while (processor.getRunningJobCount() > 0)
                juce::Thread::sleep (5);

            while (! trackPlays (processor))
            {
                cpu = threadCpuMs();
                messages->runDispatchLoopUntil (0);
                const auto dispatch = threadCpuMs() - cpu;
                spent += dispatch;
                longest = std::max (longest, dispatch);
            }

            state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count());

            messageMs = std::max (messageMs, spent);
            longestMs = std::max (longestMs, longest);
            peakExtraMb = std::max (peakExtraMb, (statusKb ("VmHWM") - before) / 1024.0);
        }

        state.counters["messageThreadMs"] = messageMs;
        state.counters["longestDispatchMs"] = longestMs;
        state.counters["peakExtraMB"] = peakExtraMb;
        state.counters["trackMB"] = (double) trackLength * sizeof (float) / (1024.0 * 1024.0);
    }
} // namespace

// The worst of three loads is reported for each figure.
BENCHMARK (BM_LoadTwentyMinuteCueTrack)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
