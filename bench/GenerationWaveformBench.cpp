// Generating the cue track of a 60-minute project through the processor (1800 bars of 4/4 at
// 120 BPM, 48 kHz, the default speech pack) and waiting for its waveform, as the window sees it:
// the state Ready, then the waveform complete, then the track in the playback buffer.
//
// Reported (the Time column is the whole run, request to playback buffer, wall time):
//   renderMs             from the request until the state is Ready (plan, voice, render, write,
//                        the waveform made from the levels the render collected)
//   waveformAfterReadyMs from Ready until the waveform can be shown (thumbnail complete and
//                        published); the window's 66 ms refresh comes on top of this
//   bufferAfterReadyMs   from Ready until the track is decoded into the playback buffer and
//                        plays
//   bufferCpuMs          the CPU time all the process's threads spent from Ready to the filled
//                        buffer: on a shared, busy machine the wall time stretches, this does not
//   minutes              the track's length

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

        double renderSeconds = 0.0, waveformSeconds = 0.0, bufferSeconds = 0.0, bufferCpuSeconds = 0.0;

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
                                 return processor.getStatus().cueWaveformReady && processor.getThumbnail().isFullyLoaded()
                                     && processor.getThumbnail().getTotalLength() > 0.0;
                             },
                             600.0))
            {
                state.SkipWithError ("the waveform never came");
                return;
            }

            const auto waveformShown = secondsSince (ready);

            if (! pumpUntil ([&]
                             {
                                 const auto status = processor.getStatus();
                                 return status.hasCueAudio && ! status.cueAudioLoading;
                             },
                             600.0))
            {
                state.SkipWithError ("the playback buffer was never filled");
                return;
            }

            renderSeconds = std::max (renderSeconds, std::chrono::duration<double> (ready - start).count());
            waveformSeconds = std::max (waveformSeconds, waveformShown);
            bufferSeconds = std::max (bufferSeconds, secondsSince (ready));
            bufferCpuSeconds = std::max (bufferCpuSeconds, processCpuSeconds() - cpuAtReady);
            state.SetIterationTime (secondsSince (start));
        }

        state.counters["renderMs"] = renderSeconds * 1000.0;
        state.counters["waveformAfterReadyMs"] = waveformSeconds * 1000.0;
        state.counters["bufferAfterReadyMs"] = bufferSeconds * 1000.0;
        state.counters["bufferCpuMs"] = bufferCpuSeconds * 1000.0;
        state.counters["minutes"] = bars * 2.0 / 60.0;
    }
} // namespace

// The slower of two runs is reported for each figure.
BENCHMARK (BM_WaveformOfAnHourLongTrack)->Iterations (2)->UseManualTime()->Unit (benchmark::kMillisecond);
