// Generating the cue track of a 60-minute project through the processor (1800 bars of 4/4 at
// 120 BPM, 48 kHz, the default speech pack) and waiting for its waveform, as the window sees it:
// the state Ready, then the cue audio loaded and the thumbnail complete.
//
// Reported (the Time column is the whole run, request to waveform, wall time):
//   renderMs           from the request until the state is Ready (plan, voice, render, write)
//   waveformAfterReadyMs from Ready until the waveform can be shown (track decoded into the
//                      playback buffer, thumbnail fully loaded); the window's 66 ms refresh comes
//                      on top of this
//   waveformCpuMs      the CPU time all the process's threads spent in that time: on a shared,
//                      busy machine the wall time above stretches, this does not
//   minutes            the track's length

#include "cues/SpeechPackFile.h"
#include "cues/SpeechPackRegistry.h"
#include "engine/CuewrightAudioProcessor.h"
#include "harness/SteadyTimeline.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <sys/resource.h>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int bars = 1800; // 2 s a bar: 60 minutes

    double secondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    double processCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
             + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) / 1.0e6;
    }

    /** Runs the message loop until `done`; false when it took more than `timeoutSeconds`. */
    template <typename Predicate>
    bool pumpUntil (Predicate done, double timeoutSeconds)
    {
        const auto start = std::chrono::steady_clock::now();

        while (! done())
        {
            if (secondsSince (start) > timeoutSeconds)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        return true;
    }

    void BM_WaveformOfAnHourLongTrack (benchmark::State& state)
    {
        overrideSpeechPackFile (juce::File (CUEWRIGHT_DEFAULT_SPEECH_PACK));
        juce::String error;

        if (! ensureSpeechPackLoaded (error))
        {
            state.SkipWithError (("the default speech pack cannot be read: " + error).toRawUTF8());
            return;
        }

        CuewrightAudioProcessor processor;
        processor.setPlayConfigDetails (0, 2, rate, 512);
        processor.prepareToPlay (rate, 512);
        SessionTimeline timeline;
        static_cast<Timeline&> (timeline) = steadyTimeline (bars);
        processor.storeSessionTimeline (timeline);

        double renderSeconds = 0.0, waveformSeconds = 0.0, waveformCpuSeconds = 0.0;

        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            const auto runsBefore = processor.getGenerationRunsFinished();
            processor.requestGeneration();

            if (! pumpUntil ([&] { return processor.getGenerationRunsFinished() > runsBefore
                                       && processor.getStatus().state == WorkflowState::Ready; },
                             600.0))
            {
                state.SkipWithError ("the track was not generated");
                return;
            }

            const auto ready = std::chrono::steady_clock::now();
            const auto cpuAtReady = processCpuSeconds();

            if (! pumpUntil ([&]
                             {
                                 const auto status = processor.getStatus();
                                 return status.hasCueAudio && ! status.cueAudioLoading && processor.getThumbnail().isFullyLoaded();
                             },
                             600.0))
            {
                state.SkipWithError ("the waveform never came");
                return;
            }

            renderSeconds = std::max (renderSeconds, std::chrono::duration<double> (ready - start).count());
            waveformSeconds = std::max (waveformSeconds, secondsSince (ready));
            waveformCpuSeconds = std::max (waveformCpuSeconds, processCpuSeconds() - cpuAtReady);
            state.SetIterationTime (secondsSince (start));
        }

        state.counters["renderMs"] = renderSeconds * 1000.0;
        state.counters["waveformAfterReadyMs"] = waveformSeconds * 1000.0;
        state.counters["waveformCpuMs"] = waveformCpuSeconds * 1000.0;
        state.counters["minutes"] = bars * 2.0 / 60.0;
    }
} // namespace

// The slower of two runs is reported for each figure.
BENCHMARK (BM_WaveformOfAnHourLongTrack)->Iterations (2)->UseManualTime()->Unit (benchmark::kMillisecond);
