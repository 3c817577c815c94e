// Generating the cue track of a long project (plan, voice, render, write) against the floor of
// JUCE writing a silent 16-bit mono WAV of the same length to the same folder.
//
// Reported per run: the mean wall time per iteration; `bestMs` the fastest iteration; `floorMs` the
// fastest of five silent writes measured in the same process just before; `ratio` = bestMs over
// floorMs (best against best, as the machine may be shared); `peakMB` = the largest rise of the
// process's resident memory during one generation (VmHWM, restarted through /proc/self/clear_refs
// after malloc_trim, minus VmRSS at the start); `floatTrackMB` = what one float buffer of the whole track
// would take, for comparison; `packLoadMs` the one-time read of the speech pack (once per process,
// outside the timed runs). The last run mixes the whole track in one float buffer and writes it
// in one call, to show what streaming saves.

#include "cues/CueFiles.h"
#include "cues/CuePlanner.h"
#include "cues/CueRenderer.h"
#include "cues/SpeechLibrary.h"
#include "cues/SpeechPackFile.h"
#include "cues/SpeechPackRegistry.h"

#include "harness/MonoWavFile.h"

#include "ProcessMeasures.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <malloc.h>

namespace
{
    constexpr double rate = 48000.0;

    /** 500 bars, about 20 minutes at 48 kHz: 100 BPM in 4/4 with tempo steps, a mid-bar drop and
        a passage in 3/4, every bar start recorded. */
    const Timeline& longProject()
    {
        static const Timeline timeline = []
        {
            Timeline t;
            t.sampleRate = rate;
            t.totalBars = 500;
            t.tempoChanges = { { 1, 1.0, 100.0, 0.0 }, { 101, 1.0, 104.0, 0.0 }, { 201, 1.0, 92.0, 0.0 },
                               { 260, 3.0, 80.0, 0.0 }, { 301, 1.0, 100.0, 0.0 } };
            t.timeSigChanges = { { 1, 4, 4 }, { 401, 3, 4 }, { 451, 4, 4 } };

            juce::int64 sample = 0;

            for (juce::int32 bar = 1; bar <= t.totalBars; ++bar)
            {
                t.barSampleMap.push_back ({ bar, sample });
                const auto [bpm, announced] = t.tempoAtBar (bar);
                const auto [num, den] = t.timeSignatureAtBar (bar);
                juce::ignoreUnused (announced);
                sample += (juce::int64) std::llround (num * (4.0 / den) * 60.0 / bpm * rate);
            }

            t.totalSamples = sample;
            return t;
        }();

        return timeline;
    }

    /** Returns freed heap pages to the system, so that memory an earlier run left with the
        allocator cannot hide this run's needs, and restarts the high-water mark. */
    void resetPeakResidentMemory()
    {
        malloc_trim (0);
        ProcessMeasures::resetPeakMemory();
    }

    double secondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    /** JUCE writing the silent track: the stream and writer every WAV goes through, fed zeros. */
    void writeSilentTrack (const juce::File& file, juce::int64 totalSamples)
    {
        file.deleteFile();
        juce::WavAudioFormat wav;
        auto out = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), rate, 1, 16, {}, 0));
        out.release();

        juce::AudioBuffer<float> zeros (1, 1 << 16);
        zeros.clear();

        for (juce::int64 done = 0; done < totalSamples;)
        {
            const auto todo = (int) std::min<juce::int64> (zeros.getNumSamples(), totalSamples - done);
            writer->writeFromAudioSampleBuffer (zeros, 0, todo);
            done += todo;
        }
    }

    double floorSeconds()
    {
        static const double seconds = []
        {
            const auto file = cueFolderForNumber (999).getChildFile ("silent.wav");
            file.getParentDirectory().createDirectory();
            auto best = 1.0e9;

            for (int i = 0; i < 5; ++i)
            {
                const auto start = std::chrono::steady_clock::now();
                writeSilentTrack (file, longProject().totalSamples);
                best = std::min (best, secondsSince (start));
            }

            file.deleteFile();
            return best;
        }();

        return seconds;
    }

    void BM_SilentWavFloor (benchmark::State& state)
    {
        const auto file = cueFolderForNumber (998).getChildFile ("silent.wav");
        file.getParentDirectory().createDirectory();

        for (auto _ : state)
            writeSilentTrack (file, longProject().totalSamples);

        state.counters["minutes"] = (double) longProject().totalSamples / rate / 60.0;
    }

    /** The default pack of the build (voices spoken by Debian's synthesisers), read once per
        process as the plug-in does; the voice manifest and every clip are read again per run. */
    double packLoadSeconds = 0.0;

    bool installDefaultSpeechPack()
    {
        static const bool installed = []
        {
            const auto start = std::chrono::steady_clock::now();
            overrideSpeechPackFile (juce::File (CUEWRIGHT_DEFAULT_SPEECH_PACK));
            juce::String error;
            const auto ok = ensureSpeechPackLoaded (error);
            packLoadSeconds = secondsSince (start);
            return ok;
        }();

        return installed;
    }

    /** One generation as a whole-track float buffer written in one call, for comparison. */
    bool generateInMemory (const Timeline& timeline, const CueList& cues, SpeechLibrary& voice, const juce::File& output,
                           AnnouncementLanguage language, juce::String& error)
    {
        juce::AudioBuffer<float> track;

        if (! renderCuesToBuffer (track, timeline, cues, voice, error, {}, language))
            return false;

        return writeMonoWav (output, track, timeline.sampleRate);
    }

    void BM_GenerateCueTrack (benchmark::State& state, AnnouncementLanguage language, bool streamed)
    {
        const auto& timeline = longProject();
        const auto output = cueFileForNumber (language == AnnouncementLanguage::english ? 1 : 2);
        output.getParentDirectory().createDirectory();

        if (! installDefaultSpeechPack())
        {
            state.SkipWithError ("the default speech pack cannot be read");
            return;
        }

        const auto floor = floorSeconds();

        double best = 1.0e9;
        juce::int64 peakKb = 0;
        size_t cueCount = 0;

        for (auto _ : state)
        {
            resetPeakResidentMemory();
            const auto baseKb = (juce::int64) ProcessMeasures::statusKb ("VmRSS");
            const auto start = std::chrono::steady_clock::now();

            const auto cues = buildCueList (timeline, BarReadingMode::tactical, {}, {}, language);
            SpeechLibrary voice;
            juce::String error;

            if (! voice.loadVoiceManifest (SpeechVoicePack::female)
                || ! (streamed ? renderCuesToWav (output, timeline, cues, voice, error, {}, language)
                               : generateInMemory (timeline, cues, voice, output, language, error)))
                state.SkipWithError ((voice.getLastError() + error).toRawUTF8());

            best = std::min (best, secondsSince (start));
            peakKb = std::max (peakKb, (juce::int64) ProcessMeasures::statusKb ("VmHWM") - baseKb);
            cueCount = cues.size();
        }

        state.counters["bestMs"] = best * 1000.0;
        state.counters["floorMs"] = floor * 1000.0;
        state.counters["ratio"] = best / floor;
        state.counters["peakMB"] = (double) peakKb / 1024.0;
        state.counters["floatTrackMB"] = (double) timeline.totalSamples * sizeof (float) / (1024.0 * 1024.0);
        state.counters["cues"] = (double) cueCount;
        state.counters["packLoadMs"] = packLoadSeconds * 1000.0;
    }
} // namespace

BENCHMARK (BM_SilentWavFloor)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
BENCHMARK_CAPTURE (BM_GenerateCueTrack, English, AnnouncementLanguage::english, true)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
BENCHMARK_CAPTURE (BM_GenerateCueTrack, Chinese, AnnouncementLanguage::chinese, true)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
BENCHMARK_CAPTURE (BM_GenerateCueTrack, EnglishWholeBufferInMemory, AnnouncementLanguage::english, false)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
