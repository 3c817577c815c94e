// The processor's generation thread, the loading of its cue WAV into playback, and what restoring,
// clearing or closing does to a run in progress. Runs the real planner, speech pack and renderer.

#include "engine/CuewrightAudioProcessor.h"

#include "cues/CueFiles.h"
#include "cues/CuePlanner.h"
#include "cues/CueRenderer.h"
#include "cues/SpeechLibrary.h"
#include "cues/SpeechPackFile.h"
#include "cues/SpeechPackRegistry.h"
#include "engine/CueTrackWaveform.h"
#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/UiLanguage.h"

#include "harness/HeldCueAudioLoad.h"
#include "harness/MessagePump.h"
#include "harness/PlaybackProject.h"
#include "harness/ProcessorSettling.h"
#include "harness/SimulatedHost.h"
#include "harness/SpeechPackForSuite.h"
#include "harness/SmfTrack.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

namespace
{
    // Drives the processor's generation workflow end to end against the real planner, speech pack
    // and renderer, with each test in temporary user folders of its own. The helpers build steady
    // timelines and a fixture MIDI file, take marks in the shared debug log, read WAV bytes and
    // samples, and poll conditions without pumping messages so a run can be caught while it is
    // still in progress. The Generation fixture gives each test a processor prepared at 44.1 kHz
    // and computes reference tracks and cue counts on its own for comparison. The tests check what
    // requests, setting changes, clears, restores, closing the editor and destruction do to a run,
    // its cue folder, its waveform and the playback buffer.
    const juce::File defaultPack { CUEWRIGHT_DEFAULT_SPEECH_PACK };

    // Block size passed to prepareToPlay for every processor made here.
    constexpr int blockSize = 512;

    // Builds a timeline with one tempo and 4/4 throughout, so every bar has the same length in
    // samples.
    SessionTimeline steadyTimeline (int bars, double sampleRate, double bpm = 120.0)
    {
        SessionTimeline timeline;
        timeline.sampleRate = sampleRate;
        timeline.totalBars = bars;
        // At 44100 Hz and 120 BPM a bar is 44100 * 4 * 60 / 120 = 88200 samples; rounding keeps
        // whole samples when the rate and tempo do not divide evenly.
        const auto barLength = (juce::int64) std::llround (sampleRate * 4.0 * 60.0 / bpm);
        timeline.totalSamples = barLength * bars;
        timeline.tempoChanges.push_back ({ 1, 1.0, bpm, bpm });
        timeline.timeSigChanges.push_back ({ 1, 4, 4 });
        // One bar event per bar, each mapped to the sample where its bar starts, so bar 1 starts
        // at 0 and bar 3 at 2 * barLength.
        timeline.barEventCount = bars;

        for (int bar = 1; bar <= bars; ++bar)
            timeline.barSampleMap.push_back ({ bar, barLength * (bar - 1) });

        return timeline;
    }

    // Many short bars at a low sample rate: planning and rendering take a second or two while the
    // WAV stays small, so a test can act while a run is surely still in progress. Timelines of a
    // test that races against such a run use the same rate, as generation needs the host's rate.
    constexpr double slowRate = 100.0;

    // At 100 Hz and 480 BPM a bar is 100 * 240 / 480 = 50 samples, so 200000 bars make 10,000,000
    // samples.
    SessionTimeline slowTimeline() { return steadyTimeline (200000, slowRate, 480.0); }

    /** 4/4 at 120 BPM, 97.46 BPM from bar 3, 3/4 from bar 5, notes up to the end of bar 8. */
    std::vector<std::uint8_t> fixtureMidiFile()
    {
        // The conductor track holds the tempo and time signature events; at 480 ticks per quarter
        // a 4/4 bar is 1920 ticks and a 3/4 bar 1440.
        SmfTrack conductor;
        // A tempo of 500000 microseconds per quarter is 120 BPM; a denominator of 2 is the SMF
        // power of two for a quarter note.
        conductor.tempo (0, 500000).timeSignature (0, 4, 2);
        // The tempo change sits at tick 3840, the start of bar 3, and the 3/4 change at tick 7680,
        // the start of bar 5.
        conductor.tempo (2 * 1920, 615637).timeSignature (4 * 1920, 3, 2).endOfTrack (4 * 1920);

        SmfTrack notes;
        // Bars 1 to 4 take 4 * 1920 = 7680 ticks and bars 5 to 8 another 4 * 1440 = 5760, so the
        // note ends at tick 13440.
        const juce::int64 end = 4 * 1920 + 4 * 1440;
        notes.noteOn (0, 60).noteOff (end, 60).endOfTrack (end);
        return makeStandardMidiFile (1, 480, { conductor, notes });
    }

    juce::String logText() { return DebugLog::instance().getText(); }

    /** Puts a line of its own into the process's log; logSince gives what was logged after it. */
    juce::String markLog()
    {
        // A fresh UUID makes the marker unique in the log, so logSince finds this mark and not one
        // left by an earlier test.
        const auto marker = "test mark " + juce::Uuid().toString();
        DebugLog::instance().append (marker);
        return marker;
    }

    // Returns the text after the last occurrence of the marker; if the marker is missing, JUCE
    // returns the whole log.
    juce::String logSince (const juce::String& marker) { return logText().fromLastOccurrenceOf (marker, false, false); }

    // Counts lines containing the needle rather than occurrences, so a line that names it twice
    // counts once.
    int countLines (const juce::String& text, const juce::String& needle)
    {
        int count = 0;

        for (const auto& line : juce::StringArray::fromLines (text))
            if (line.contains (needle))
                ++count;

        return count;
    }

    /** The "ok" lines of runs that wrote this file (every test has folders of its own). */
    int okLinesFor (const juce::File& wav) { return countLines (logText(), " -> " + wav.getFullPathName()); }

    // Decodes the whole file into memory; returns an empty buffer if no registered format can read
    // it.
    juce::AudioBuffer<float> readWav (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> samples ((int) reader->numChannels, (int) reader->lengthInSamples);
        // Reads every channel from the start of the file into sample 0 of the buffer.
        reader->read (&samples, 0, (int) reader->lengthInSamples, 0, true, true);
        return samples;
    }

    // The raw bytes of a file, so two tracks can be compared byte for byte, header included.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    /** Polls without delivering messages: the generation thread needs none to get on. */
    bool waitWithoutMessages (const std::function<bool()>& condition, int timeoutMs = 120000)
    {
        // The deadline is kept as an unsigned millisecond counter; the signed cast of the
        // difference below stays correct when the counter wraps around.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            // Once past the deadline the condition gets one last check, so a condition met at the
            // very end still counts.
            if ((juce::int32) (juce::Time::getMillisecondCounter() - end) >= 0)
                return condition();

            // A 1 ms sleep keeps the poll from spinning while still catching short phases of a
            // run.
            juce::Thread::sleep (1);
        }

        return true;
    }

    /** True once the renderer has opened its temporary file beside the slot's track: the run is
        past planning and mixing bars. */
    bool renderHasStarted (juce::int32 slot)
    {
        // Looks only in the slot's own folder, not in subfolders, and does not follow links.
        for (const auto& entry : juce::RangedDirectoryIterator (cueFolderForNumber (slot), false, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
            if (isCueRenderLeftover (entry.getFile()))
                return true;

        return false;
    }

    /** Every file and folder left under the cue base folder, as paths relative to it. */
    juce::StringArray cueFolderContents()
    {
        juce::StringArray names;

        // Recursive, and lists folders too, so an empty numbered folder left behind makes the
        // result non-empty.
        for (const auto& entry : juce::RangedDirectoryIterator (cueBaseFolder(), true, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getRelativePathFrom (cueBaseFolder()));

        return names;
    }

    // The processor's saved state as text, so tests can look for keys and paths in it or feed it
    // back through restore.
    juce::String stateText (CuewrightAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block.toString();
    }

    void restore (CuewrightAudioProcessor& processor, const juce::String& text)
    {
        // Hands over only the UTF-8 bytes, without a terminating null, as a host passes a saved
        // block.
        processor.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    }

    // Compares only channel 0 and demands exact equality, since playback should copy the track's
    // samples unchanged.
    void expectSameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int count)
    {
        // An ASSERT here returns only from this helper; the calling test goes on after the failure
        // is recorded.
        ASSERT_GE (a.getNumSamples(), count);
        ASSERT_GE (b.getNumSamples(), count);
        int differing = 0;

        for (int i = 0; i < count; ++i)
            if (a.getSample (0, i) != b.getSample (0, i))
                ++differing;

        EXPECT_EQ (differing, 0);
    }

    //==============================================================================
    struct Generation : ::testing::Test
    {
        // Temporary user folders for each test, so cue folders, slot numbers and generated files
        // never leak into another test.
        TemporaryUserFolders folders;
        std::unique_ptr<CuewrightAudioProcessor> processor;

        // Selects the default speech pack once for the whole suite before any test runs.
        static void SetUpTestSuite() { useSpeechPackForSuite (defaultPack); }

        void SetUp() override
        {
            // Every test needs the pack on disk; its path is printed if it is missing.
            ASSERT_TRUE (defaultPack.existsAsFile()) << defaultPack.getFullPathName();
            overrideSpeechPackFile (defaultPack);
            // English UI so that status messages match the text* functions the tests compare them
            // with.
            setUiLanguage (UiLanguage::english);
            processor = makeProcessor (44100.0);
        }

        void TearDown() override
        {
            // The processor is destroyed before the pack override is reset, so the reset happens
            // with no processor alive.
            processor.reset();
            overrideSpeechPackFile (defaultPack);
        }

        // Each processor is prepared at the host rate it will be given, since generation uses the
        // host's rate.
        static std::unique_ptr<CuewrightAudioProcessor> makeProcessor (double hostRate)
        {
            auto p = std::make_unique<CuewrightAudioProcessor>();
            p->prepareToPlay (hostRate, blockSize);
            return p;
        }

        /** Imports the fixture file as the editor does: the result arrives, the timeline is applied. */
        Timeline importFixture (CuewrightAudioProcessor& p)
        {
            const TemporaryMidiFile midi (fixtureMidiFile());
            std::optional<MidiImportResult> result;
            // The import result arrives through the callback, which is awaited by pumping
            // messages.
            p.importMidiFile (midi.path(), [&] (MidiImportResult r) { result = std::move (r); });

            if (! MessagePump::runUntil ([&] { return result.has_value(); }) || ! result->timeline.has_value())
            {
                // On failure the test is marked failed and an empty timeline comes back; callers
                // check isValid or go on to fail later.
                ADD_FAILURE() << "the fixture did not import: " << (result ? result->error : juce::String ("no result"));
                return {};
            }

            // Applying the result is the step that stores the timeline and starts generation, as
            // the first test's Generating check shows.
            p.applyMidiImportResult (*result->timeline, midi.path());
            return *result->timeline;
        }

        /** The track a run with these settings must write: the planner, pack and renderer run here
            on their own, into a file outside the cue folder. */
        juce::MemoryBlock referenceTrack (const Timeline& timeline, const CueSettings& settings)
        {
            // A library of its own, loaded for the settings' voice, so the reference does not
            // share state with the processor.
            SpeechLibrary library;
            EXPECT_TRUE (library.loadVoiceManifest (settings.speechVoicePack)) << library.getLastError();

            // Plans the cue list from the same timeline and settings that the processor stored.
            const auto cues = buildCueList (timeline, settings.barReadingMode, settings.barOptions,
                                            settings.previewOptions, settings.announcementLanguage);
            // Written outside the cue base folder, so the reference never shows up in
            // cueFolderContents or takes a slot number.
            const auto file = folders.root().getChildFile ("reference.wav");
            juce::String error;
            EXPECT_TRUE (renderCuesToWav (file, timeline, cues, library, error, {}, settings.announcementLanguage)) << error;

            // Read into memory and then deleted, so the folder keeps nothing between calls.
            auto bytes = bytesOf (file);
            file.deleteFile();
            return bytes;
        }

        // The number of cues the planner makes for this timeline and these settings;
        // status.cueCount must match it.
        static size_t expectedCueCount (const Timeline& timeline, const CueSettings& settings)
        {
            return buildCueList (timeline, settings.barReadingMode, settings.barOptions, settings.previewOptions,
                                 settings.announcementLanguage).size();
        }
    };
} // namespace

//==============================================================================
TEST_F (Generation, AnImportedMidiFileBecomesACueTrackThatPlaysFromTheBarStart)
{
    // Taken before the import, so the later greater-than check shows that the preview was rebuilt.
    const auto previewRevision = processor->getSettingsPanelInfo().previewRevision;
    const auto imported = importFixture (*processor);
    ASSERT_TRUE (imported.isValid());

    // Right after the import is applied, before any message is delivered, the run is already
    // reported as in progress.
    EXPECT_EQ (processor->getStatus().state, WorkflowState::Generating);
    EXPECT_EQ (processor->getStatus().stateMessage, textGeneratingSpeech());
    ASSERT_TRUE (settleProcessor (*processor));

    const auto status = processor->getStatus();
    // A first run in a fresh user folder takes slot number 1.
    const auto wav = cueFileForNumber (1);
    const auto timeline = processor->getSessionTimeline();
    const auto cueCount = expectedCueCount (*timeline, status.settings);

    EXPECT_EQ (status.state, WorkflowState::Ready) << status.stateMessage;
    EXPECT_EQ (status.stateMessage, textGenerationComplete());
    EXPECT_EQ (processor->getCueSlotId(), 1);
    EXPECT_EQ (status.outputWavPath, wav.getFullPathName());
    EXPECT_EQ (status.cueCount, (int) cueCount);
    EXPECT_TRUE (status.hasCueAudio);
    ASSERT_TRUE (wav.existsAsFile());
    // Exactly one "ok" line for this run, with its cue count and output path.
    EXPECT_EQ (countLines (logText(), "[generate] ok cues=" + juce::String ((int) cueCount) + " -> " + wav.getFullPathName()), 1);

    // The file is the renderer's track of the stored timeline with the stored settings.
    EXPECT_TRUE (bytesOf (wav) == referenceTrack (*timeline, status.settings));

    // The cue text preview was rebuilt for the new track.
    const auto info = processor->getSettingsPanelInfo();
    // Only the first row's text is compared here; the row count must match the planner's preview
    // exactly.
    EXPECT_GT (info.previewRevision, previewRevision);
    const auto expectedRows = buildCueTextPreview (buildCueList (*timeline, status.settings.barReadingMode, status.settings.barOptions,
                                                                 status.settings.previewOptions, status.settings.announcementLanguage),
                                                   *timeline);
    ASSERT_EQ (info.rows.size(), expectedRows.size());
    EXPECT_EQ (info.rows.front().text, expectedRows.front().text);

    // The loaded track plays from the playback buffer at the host's position: what comes out at
    // the start of bar 1 is the WAV's first samples, the spoken "one" among them.
    const auto track = readWav (wav);
    // The WAV covers the whole timeline: one sample per sample of the session.
    ASSERT_EQ (track.getNumSamples(), (int) timeline->totalSamples);
    const auto played = playFromProjectStart (*processor, 44100.0, 40);
    // Anything over 0.01 shows the spoken cue got through, not just near-silence.
    EXPECT_GT (played.getMagnitude (0, 0, played.getNumSamples()), 0.01f);
    expectSameSamples (played, track, played.getNumSamples());
}

TEST_F (Generation, ALoadedTrackIsReadyToBeDraggedOutWithoutACopyAtTheDrag)
{
    // Import leads to a run and a load; settling waits for both before the drag folder is checked.
    importFixture (*processor);
    ASSERT_TRUE (settleProcessor (*processor));

    // The load made the track's hidden copy in the drag folder, so a drag only names it anew.
    const auto wav = cueFileForNumber (1);
    // The drag folder is derived from the temporary drag file's parent; the hidden copy is that
    // file's name with a leading dot.
    const auto dragFolder = makeDragTempFile (wav, {}).getParentDirectory();
    const auto hidden = dragFolder.getChildFile ("." + makeDragTempFile (wav, {}).getFileName());
    ASSERT_TRUE (hidden.existsAsFile());
    // Equal sizes show the hidden copy is a full copy of the track.
    EXPECT_EQ (hidden.getSize(), wav.getSize());
    EXPECT_TRUE (makeDragCopy (wav, "male").existsAsFile());

    // A drag that finds it gone has it made again off the message thread.
    ASSERT_TRUE (hidden.deleteFile());
    // Remakes the hidden copy through a background job; waitForBackgroundJobs is given 10 seconds
    // for it to finish.
    processor->prepareCueTrackForDragging();
    ASSERT_TRUE (processor->waitForBackgroundJobs (10000));
    EXPECT_TRUE (hidden.existsAsFile());
}

TEST_F (Generation, AFailedRunIsReportedAndKeepsThePreviousTrack)
{
    // A first good run gives slot 1 a track whose bytes both failure cases must leave alone.
    processor->storeSessionTimeline (steadyTimeline (4, 44100.0));
    processor->requestGeneration();
    ASSERT_TRUE (settleProcessor (*processor));
    ASSERT_EQ (processor->getStatus().state, WorkflowState::Ready);
    const auto wav = cueFileForNumber (1);
    const auto track = bytesOf (wav);

    {
        SCOPED_TRACE ("the speech pack is gone: Error with the library's reason, no generate line");
        // A path that does not exist under the test's root, so loading the pack fails.
        const auto missingPack = folders.root().getChildFile ("no/speech.pak");
        overrideSpeechPackFile (missingPack);
        // The mark limits the search for "[generate]" lines to those written after this point.
        const auto mark = markLog();

        processor->requestGeneration();
        ASSERT_TRUE (settleProcessor (*processor));

        const auto status = processor->getStatus();
        EXPECT_EQ (status.state, WorkflowState::Error);
        // The error names the missing pack's path, as the library reports it.
        EXPECT_TRUE (status.stateMessage.contains (missingPack.getFullPathName())) << status.stateMessage;
        EXPECT_EQ (countLines (logSince (mark), "[generate]"), 0);
        // The failed run keeps the previous track's path and audio loaded.
        EXPECT_EQ (status.outputWavPath, wav.getFullPathName());
        EXPECT_TRUE (status.hasCueAudio);
        EXPECT_TRUE (bytesOf (wav) == track);
        // The pack is restored inside the scope, so the next case fails only because of the
        // folder.
        overrideSpeechPackFile (defaultPack);
    }

    {
        SCOPED_TRACE ("the track cannot be written: Error and a failed line");
        ASSERT_TRUE (wav.deleteFile());
        // Once the track is deleted, a directory of the same name makes creating the output file
        // fail.
        ASSERT_TRUE (wav.createDirectory()); // a folder where the track must go

        const auto mark = markLog();
        processor->requestGeneration();
        ASSERT_TRUE (settleProcessor (*processor));

        const auto status = processor->getStatus();
        EXPECT_EQ (status.state, WorkflowState::Error);
        EXPECT_EQ (status.stateMessage, textCannotCreateOutputFile());
        EXPECT_EQ (countLines (logSince (mark), "[generate] failed: " + textCannotCreateOutputFile()), 1);
        EXPECT_EQ (status.outputWavPath, wav.getFullPathName());
        EXPECT_TRUE (wav.isDirectory());
        // An error leaves the processor ready for a new action rather than stuck.
        EXPECT_TRUE (processor->canStartAction());
    }
}

TEST_F (Generation, RequestsDuringARunAreServedByExactlyOneMoreRun)
{
    processor->storeSessionTimeline (steadyTimeline (8, 44100.0));

    // The first request starts a run; the next two arrive while it is going and merge into one
    // pending request.
    processor->requestGeneration();
    processor->requestGeneration();
    processor->requestGeneration();
    ASSERT_TRUE (settleProcessor (*processor));

    EXPECT_EQ (processor->getStatus().state, WorkflowState::Ready);
    // Two "ok" lines for slot 1's file: the first run and exactly one follow-up, never three.
    EXPECT_EQ (okLinesFor (cueFileForNumber (1)), 2);
    EXPECT_EQ (processor->getGenerationRunId(), 2);
    EXPECT_EQ (processor->getGenerationRunsFinished(), 2);
}

TEST_F (Generation, SettingsAreRefusedWhileGeneratingAndAChangeAsARunEndsRunsAgainWithIt)
{
    const auto timeline = steadyTimeline (6, 44100.0);
    processor->storeSessionTimeline (timeline);
    const auto original = processor->getStatus().settings;

    processor->requestGeneration();
    // A settings change while generating is refused, so this call has no effect.
    processor->setSpeechVoicePack (SpeechVoicePack::female);   // refused: the run in progress keeps its settings
    EXPECT_EQ (processor->getStatus().settings.speechVoicePack, SpeechVoicePack::male);

    // The run has published its track; its results are not delivered yet, and its thread may not
    // have ended. The change is accepted now and must lead to one more run with the new voice.
    ASSERT_TRUE (waitWithoutMessages ([&] { return processor->getStatus().state == WorkflowState::Ready; }));
    processor->setSpeechVoicePack (SpeechVoicePack::female);
    ASSERT_TRUE (settleProcessor (*processor));

    const auto status = processor->getStatus();
    const auto wav = cueFileForNumber (1);
    EXPECT_EQ (status.state, WorkflowState::Ready);
    EXPECT_EQ (status.settings.speechVoicePack, SpeechVoicePack::female);
    EXPECT_EQ (status.outputWavPath, wav.getFullPathName());
    EXPECT_TRUE (status.hasCueAudio);
    EXPECT_EQ (okLinesFor (wav), 2);

    // The reference uses the original settings with only the voice changed, matching what the
    // second run must have used.
    auto female = original;
    female.speechVoicePack = SpeechVoicePack::female;
    EXPECT_TRUE (bytesOf (wav) == referenceTrack (timeline, female));
}

TEST_F (Generation, ClearingDuringARunReturnsToIdleAndLeavesNoCueFiles)
{
    // The same checks run once with the clear during planning and once after rendering has begun.
    for (const auto duringRender : { false, true })
    {
        SCOPED_TRACE (duringRender ? "cleared while rendering" : "cleared while planning");
        // A fresh processor at the slow rate for each pass, since the slow timeline's rate must be
        // the host's.
        processor = makeProcessor (slowRate);
        processor->storeSessionTimeline (slowTimeline());
        // Counted before the run, so an unchanged count later proves the cleared run wrote no "ok"
        // line.
        const auto okLines = okLinesFor (cueFileForNumber (1));
        processor->requestGeneration();

        if (duringRender)
        {
            // Waits until the renderer's temporary file exists, so the clear lands during
            // rendering.
            ASSERT_TRUE (waitWithoutMessages ([] { return renderHasStarted (1); }));
        }

        // The clear takes effect at once: the state is Idle before any message is delivered or the
        // thread has ended.
        processor->clearSession();
        EXPECT_EQ (processor->getStatus().state, WorkflowState::Idle);
        ASSERT_TRUE (settleProcessor (*processor));

        const auto status = processor->getStatus();
        EXPECT_EQ (status.state, WorkflowState::Idle);
        EXPECT_EQ (status.stateMessage, textExportMidiHint());
        EXPECT_TRUE (status.outputWavPath.isEmpty());
        EXPECT_FALSE (status.hasCueAudio);
        // Slot 0 means no slot is held after the clear.
        EXPECT_EQ (processor->getCueSlotId(), 0);
        EXPECT_EQ (okLinesFor (cueFileForNumber (1)), okLines);
        // The slot's folder and any temporary render file are gone, and the list is printed if
        // not.
        EXPECT_TRUE (cueFolderContents().isEmpty()) << cueFolderContents().joinIntoString (", ");

        // Nothing is locked: the next session generates into the first slot again.
        processor->storeSessionTimeline (steadyTimeline (4, slowRate));
        processor->requestGeneration();
        ASSERT_TRUE (settleProcessor (*processor));
        EXPECT_EQ (processor->getStatus().state, WorkflowState::Ready);
        EXPECT_EQ (processor->getOutputWavPath(), cueFileForNumber (1).getFullPathName());

        // Cleared again so the next pass starts from an empty cue folder.
        processor->clearSession();
    }
}

TEST_F (Generation, ClosingTheWindowDuringARunLeavesTheSessionReadyToGenerateAgain)
{
    for (const auto duringRender : { false, true })
    {
        SCOPED_TRACE (duringRender ? "closed while rendering" : "closed while planning");
        processor = makeProcessor (slowRate);
        processor->storeSessionTimeline (slowTimeline());

        // The window is open before the run starts: opening one takes long enough on a busy
        // machine for the whole render to end first.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        // The run starts only after the editor exists, so closing it is what interrupts the run.
        processor->requestGeneration();

        if (duringRender)
        {
            ASSERT_TRUE (waitWithoutMessages ([] { return renderHasStarted (1); }));
        }

        editor.reset(); // closing the window stops the run

        // Waits for the generation thread to stop, without delivering messages.
        ASSERT_TRUE (waitWithoutMessages ([&] { return ! processor->isThreadRunning(); }));
        const auto status = processor->getStatus();
        // After closing the window the session still holds its timeline but no track, so it
        // returns to Recorded and asks for generation.
        EXPECT_EQ (status.state, WorkflowState::Recorded);
        EXPECT_EQ (status.stateMessage, textClickGenerateCues());
        EXPECT_TRUE (processor->canStartAction());
        EXPECT_FALSE (cueFileForNumber (1).exists());
        // No temporary render file is left in slot 1's folder either.
        EXPECT_FALSE (renderHasStarted (1));

        // Opened again, the window can generate.
        editor.reset (processor->createEditor());
        // A short timeline at the same slow rate so the new run finishes quickly.
        processor->storeSessionTimeline (steadyTimeline (4, slowRate));
        processor->requestGeneration();
        ASSERT_TRUE (settleProcessor (*processor));
        EXPECT_EQ (processor->getStatus().state, WorkflowState::Ready);
        // The editor is closed before clearing, so the next pass starts with no window open.
        editor.reset();
        processor->clearSession();
    }
}

TEST_F (Generation, DestroyingTheProcessorDuringARunLeavesNoFiles)
{
    processor = makeProcessor (slowRate);
    processor->storeSessionTimeline (slowTimeline());
    processor->requestGeneration();
    // Destruction happens once rendering is under way, the point where a temporary file exists.
    ASSERT_TRUE (waitWithoutMessages ([] { return renderHasStarted (1); }));

    processor.reset();
    // Anything posted while the processor was being destroyed is delivered before the folder is
    // checked.
    MessagePump::deliverPosted();

    EXPECT_FALSE (cueFileForNumber (1).exists());
    EXPECT_FALSE (renderHasStarted (1));

    // Nor the numbered folder the run made, which would keep its number taken for good.
    EXPECT_TRUE (cueFolderContents().isEmpty()) << cueFolderContents().joinIntoString (", ");
    // With no numbered folder left, number 1 is free again.
    EXPECT_EQ (nextFreeCueNumber(), 1);
}

TEST_F (Generation, AFirstRunThatEndsWithoutATrackGivesItsFolderAndNumberBack)
{
    processor->storeSessionTimeline (steadyTimeline (4, 44100.0));
    // The pack is missing, so the first run fails after its numbered folder was taken.
    overrideSpeechPackFile (folders.root().getChildFile ("no/speech.pak"));

    processor->requestGeneration();
    ASSERT_TRUE (settleProcessor (*processor));

    EXPECT_EQ (processor->getStatus().state, WorkflowState::Error);
    // A run that fails before writing its first track gives up the slot, so no slot id stays held.
    EXPECT_EQ (processor->getCueSlotId(), 0);
    EXPECT_TRUE (cueFolderContents().isEmpty()) << cueFolderContents().joinIntoString (", ");
    // The state holds no cueSlotId key, so a saved project does not claim a number.
    EXPECT_FALSE (stateText (*processor).contains ("cueSlotId"));

    // Another session takes number 1 meanwhile; this one generates into the next free number.
    cueFolderForNumber (1).createDirectory();
    overrideSpeechPackFile (defaultPack);
    processor->requestGeneration();
    ASSERT_TRUE (settleProcessor (*processor));
    EXPECT_EQ (processor->getStatus().state, WorkflowState::Ready);
    // The retry takes the next free number, 2, because folder 1 exists.
    EXPECT_EQ (processor->getOutputWavPath(), cueFileForNumber (2).getFullPathName());
}

TEST_F (Generation, AClearMomentsAfterTheRequestNeverCrashesNorLeavesFiles)
{
    // Clearing deleted the running render's temporary file, and the render read back a stream it
    // never checked (CueFilesTest and CueTrackWriterTest show both faults every time). Cleared at
    // every moment of short runs, from planning to the read-back.
    const auto timeline = steadyTimeline (2, 44100.0);
    // A fixed seed makes the sequence of delays the same on every run of the test.
    std::mt19937 random (15);
    // Delays from 0 to 11 ms, so clears land anywhere from planning to the read-back of a two-bar
    // run.
    std::uniform_int_distribution<int> delayUs (0, 11000);

    for (int round = 0; round < 150; ++round)
    {
        processor->storeSessionTimeline (timeline);
        processor->requestGeneration();
        std::this_thread::sleep_for (std::chrono::microseconds (delayUs (random)));
        processor->clearSession();
        // Each round waits for the thread to stop before the next request, so rounds do not
        // overlap.
        ASSERT_TRUE (waitWithoutMessages ([&] { return ! processor->isThreadRunning(); }));
    }

    // After all rounds, settling delivers whatever the cleared runs posted before the final state
    // is checked.
    ASSERT_TRUE (settleProcessor (*processor));
    EXPECT_EQ (processor->getStatus().state, WorkflowState::Idle);
    EXPECT_TRUE (cueFolderContents().isEmpty()) << cueFolderContents().joinIntoString (", ");
}

TEST_F (Generation, ARestoredSlotWhoseFolderLeadsElsewhereIsNeverWrittenThrough)
{
    // The slot comes from the state; its numbered folder is a link to someone else's folder that
    // holds a file of the very name the track would get.
    const auto elsewhere = folders.root().getChildFile ("project");
    // The file has the name the track would get in slot 6.
    const auto precious = elsewhere.getChildFile ("Cuewrigth_cue_6.wav");
    elsewhere.createDirectory();
    ASSERT_TRUE (precious.replaceWithText ("not yours"));
    cueBaseFolder().createDirectory();
    // The link is created at slot 6's folder path and points at elsewhere.
    ASSERT_TRUE (elsewhere.createSymbolicLink (cueFolderForNumber (6), true));

    // A hand-written state: empty render settings, a four-bar recording, and slot 6 taken from the
    // state.
    restore (*processor, juce::String (R"({"render": {}, "recording": )")
                             + juce::JSON::toString (writeTimelineJson (steadyTimeline (4, 44100.0)), true)
                             + R"(, "cueSlotId": 6})");
    ASSERT_TRUE (settleProcessor (*processor));
    processor->requestGeneration();
    // Settled after both the restore and the request, so every outcome of the run has been
    // delivered.
    ASSERT_TRUE (settleProcessor (*processor));

    EXPECT_EQ (processor->getStatus().state, WorkflowState::Error);
    EXPECT_EQ (processor->getStatus().stateMessage, textCannotCreateOutputFile());
    EXPECT_EQ (precious.loadFileAsString(), "not yours");
    // Only the precious file is in elsewhere: no track and no temporary render file were written
    // through the link.
    EXPECT_EQ (elsewhere.findChildFiles (juce::File::findFiles, false, "*").size(), 1);

    processor->clearSession();
    // Clearing the session, which removes cue files, also leaves the linked file's contents alone.
    EXPECT_EQ (precious.loadFileAsString(), "not yours");
}

TEST_F (Generation, ACueBaseFolderThatIsALinkToAnotherDiskIsGeneratedInto)
{
    const auto otherDisk = folders.root().getChildFile ("otherDisk/Cuewright");
    otherDisk.createDirectory();
    // The base folder's parent must exist before a link can be made in the base folder's place.
    cueBaseFolder().getParentDirectory().createDirectory();
    // The link is created at the cue base folder's path and points at otherDisk.
    ASSERT_TRUE (otherDisk.createSymbolicLink (cueBaseFolder(), true));

    processor->storeSessionTimeline (steadyTimeline (4, 44100.0));
    processor->requestGeneration();
    ASSERT_TRUE (settleProcessor (*processor));

    EXPECT_EQ (processor->getStatus().state, WorkflowState::Ready);
    EXPECT_TRUE (processor->getStatus().hasCueAudio);
    // The track is found under the link's target, so generation went through the linked base
    // folder.
    EXPECT_TRUE (otherDisk.getChildFile ("Cuewrigth_Cue_1/Cuewrigth_cue_1.wav").existsAsFile());
}

TEST_F (Generation, RestoringDuringARunNeverEndsReadyWithTheRunsAudio)
{
    struct Case
    {
        const char* name;
        bool trackKept;
        bool duringRender;
    };

    // Four combinations: whether the saved track is still on disk, and whether the restore lands
    // during planning or rendering.
    const Case cases[] = {
        { "the saved track is there, restored while planning", true, false },
        { "the saved track is there, restored while rendering", true, true },
        { "the saved track was deleted, restored while planning", false, false },
        { "the saved track was deleted, restored while rendering", false, true },
    };

    // A restore takes only rates a host runs: the project and the run racing it are at 8 kHz, the
    // run's bars as few samples long as those of slowTimeline.
    constexpr double rate = 8000.0;
    // The tempo is scaled with the rate so that a bar stays 50 samples: 8000 * 240 / 38400 = 50,
    // as at 100 Hz and 480 BPM.
    const auto racingTimeline = steadyTimeline (200000, rate, 480.0 * rate / slowRate);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor = makeProcessor (rate);
        const auto wav = cueFileForNumber (1);

        // The saved project: a short timeline with its track in slot 1.
        const auto saved = steadyTimeline (8, rate);
        processor->storeSessionTimeline (saved);
        processor->requestGeneration();
        ASSERT_TRUE (settleProcessor (*processor));
        ASSERT_EQ (processor->getStatus().state, WorkflowState::Ready);
        // The state and the track bytes are captured once the saved run is Ready, so the restore
        // brings back exactly this project.
        const auto state = stateText (*processor);
        const auto savedTrack = bytesOf (wav);

        if (! c.trackKept)
        {
            ASSERT_TRUE (wav.deleteFile());
        }

        // A long timeline is generating into the same slot when the host restores the project.
        processor->storeSessionTimeline (racingTimeline);
        // Counted before the racing run starts, so an unchanged count later shows the racing run
        // never published an "ok" line.
        const auto okLines = okLinesFor (wav);
        processor->requestGeneration();

        if (c.duringRender)
        {
            ASSERT_TRUE (waitWithoutMessages ([] { return renderHasStarted (1); }));
        }

        // The restore replaces the session while the racing run is still going in the same slot.
        restore (*processor, state);
        ASSERT_TRUE (settleProcessor (*processor));

        const auto status = processor->getStatus();
        // The restored timeline's length is that of the saved one, not the racing one.
        EXPECT_EQ (processor->getSessionTimeline()->totalSamples, saved.totalSamples);
        EXPECT_EQ (okLinesFor (wav), okLines);

        if (c.trackKept)
        {
            EXPECT_EQ (status.state, WorkflowState::Ready);
            EXPECT_EQ (status.outputWavPath, wav.getFullPathName());
            // The saved track's bytes are still in slot 1, not overwritten by the racing run.
            EXPECT_TRUE (bytesOf (wav) == savedTrack);
            // The waveform covers the saved track: 128000 / 8000 = 16 seconds, within 0.05.
            EXPECT_NEAR (processor->getThumbnail().getTotalLength(), (double) saved.totalSamples / rate, 0.05);
        }
        else
        {
            // With the track gone, the restore leaves a timeline without audio, and the racing run
            // may not bring any back.
            EXPECT_EQ (status.state, WorkflowState::Recorded);
            EXPECT_TRUE (status.outputWavPath.isEmpty());
            EXPECT_FALSE (status.hasCueAudio);
            EXPECT_FALSE (wav.exists());
            EXPECT_EQ (processor->getThumbnail().getTotalLength(), 0.0);
        }

        processor->clearSession();
    }
}

TEST_F (Generation, AProjectReopenedInTheHostPlaysItsTrackAndRegeneratesAMissingOne)
{
    importFixture (*processor);
    ASSERT_TRUE (settleProcessor (*processor));
    // Each setting change regenerates, so each is settled before the next.
    processor->setBarReadingMode (BarReadingMode::tactical);
    ASSERT_TRUE (settleProcessor (*processor));
    processor->chooseAnnouncementLanguage (AnnouncementLanguage::chinese);
    ASSERT_TRUE (settleProcessor (*processor));
    ASSERT_EQ (processor->getStatus().state, WorkflowState::Ready);

    // The state is saved with both changed settings in place, then the processor is destroyed as
    // when a host closes a project.
    const auto saved = stateText (*processor);
    const auto original = processor->getStatus();
    const auto originalTimeline = processor->getSessionTimeline();
    const auto wav = cueFileForNumber (1);
    const auto track = bytesOf (wav);
    processor.reset();

    {
        SCOPED_TRACE ("the project is opened again");
        auto reopened = makeProcessor (44100.0);
        restore (*reopened, saved);
        // Straight after restoring the state, before the track has been loaded, the session is
        // Recorded.
        EXPECT_EQ (reopened->getStatus().state, WorkflowState::Recorded);
        ASSERT_TRUE (settleProcessor (*reopened));

        const auto status = reopened->getStatus();
        EXPECT_EQ (status.state, WorkflowState::Ready);
        EXPECT_TRUE (status.settings == original.settings);
        // The language chosen by hand is restored as chosen, not derived again.
        EXPECT_TRUE (reopened->isAnnouncementLanguageOverridden());
        EXPECT_EQ (reopened->getCueSlotId(), 1);
        EXPECT_EQ (status.outputWavPath, wav.getFullPathName());
        EXPECT_TRUE (status.hasCueAudio);

        const auto timeline = reopened->getSessionTimeline();
        EXPECT_EQ (timeline->totalBars, originalTimeline->totalBars);
        EXPECT_EQ (timeline->totalSamples, originalTimeline->totalSamples);
        // The sample rate comes back through the state's text, so it is compared within a
        // tolerance.
        EXPECT_NEAR (timeline->sampleRate, originalTimeline->sampleRate, 1.0e-9);
        ASSERT_EQ (timeline->tempoChanges.size(), originalTimeline->tempoChanges.size());

        for (size_t i = 0; i < timeline->tempoChanges.size(); ++i)
        {
            EXPECT_EQ (timeline->tempoChanges[i].bar, originalTimeline->tempoChanges[i].bar);
            EXPECT_NEAR (timeline->tempoChanges[i].bpm, originalTimeline->tempoChanges[i].bpm, 1.0e-9);
            EXPECT_NEAR (timeline->tempoChanges[i].beatInBar, originalTimeline->tempoChanges[i].beatInBar, 1.0e-9);
        }

        EXPECT_EQ (timeline->barSampleMap.size(), originalTimeline->barSampleMap.size());
        // Only the map's size and its last bar's start are compared, which catches a shift in any
        // bar length.
        EXPECT_EQ (timeline->barSampleMap.back().sample, originalTimeline->barSampleMap.back().sample);

        const auto played = playFromProjectStart (*reopened, 44100.0, 40);
        EXPECT_GT (played.getMagnitude (0, 0, played.getNumSamples()), 0.01f);
        // What plays from the project start is the restored track's own samples.
        expectSameSamples (played, readWav (wav), played.getNumSamples());
    }

    {
        SCOPED_TRACE ("the track was deleted meanwhile");
        // The same saved state is restored after the track is deleted.
        ASSERT_TRUE (wav.deleteFile());
        auto reopened = makeProcessor (44100.0);
        restore (*reopened, saved);
        ASSERT_TRUE (settleProcessor (*reopened));

        EXPECT_EQ (reopened->getStatus().state, WorkflowState::Recorded);
        EXPECT_FALSE (reopened->getStatus().hasCueAudio);
        // The slot is kept from the state although its track is gone, so regeneration writes to
        // the same path.
        EXPECT_EQ (reopened->getCueSlotId(), 1);

        reopened->requestGeneration();
        ASSERT_TRUE (settleProcessor (*reopened));
        EXPECT_EQ (reopened->getStatus().state, WorkflowState::Ready);
        EXPECT_EQ (reopened->getOutputWavPath(), wav.getFullPathName());
        // The regenerated track matches the deleted one byte for byte, so rendering gives the same
        // bytes from the same timeline and settings.
        EXPECT_TRUE (bytesOf (wav) == track);
    }
}

TEST_F (Generation, AForeignPathInARestoredStateSurvivesEveryLaterAction)
{
    // A session file is outside input: whatever its "outputWav" names, generation, regeneration,
    // invalidation, clearing, another restore and shutdown touch only this system's own cue files.
    const char* foreignNames[] = {
        "precious/take.wav",
        "precious/Cuewrigth_cue_1.wav",
        "precious/Cuewrigth_Cue_2/Cuewrigth_cue_2.wav",
        "Documents/Cuewright/notes.wav",
        "Documents/Cuewright/Cuewrigth_cue_1.wav",
    };

    // Each name is created under the test's home folder with text that names it, then checked
    // after every action.
    for (const auto* name : foreignNames)
    {
        SCOPED_TRACE (name);
        const auto precious = folders.home().getChildFile (name);
        precious.getParentDirectory().createDirectory();
        ASSERT_TRUE (precious.replaceWithText (juce::String ("keep ") + name));
        const auto original = bytesOf (precious);

        // Each name is given two ways: as an absolute path, and as a path that climbs out of the
        // cue base folder with "..".
        for (const auto& path : { precious.getFullPathName(), cueBaseFolder().getFullPathName() + "/../../" + name })
        {
            auto state = juce::String (R"({"render": {}, "recording": )")
                       + juce::JSON::toString (writeTimelineJson (steadyTimeline (4, 44100.0)), true)
                       + R"(, "outputWav": )" + juce::JSON::toString (juce::var (path)) + "}";

            processor = makeProcessor (44100.0);
            restore (*processor, state);
            ASSERT_TRUE (settleProcessor (*processor));
            // The restored path is not taken as the output.
            EXPECT_NE (processor->getOutputWavPath(), path);

            processor->requestGeneration();
            ASSERT_TRUE (settleProcessor (*processor));
            EXPECT_EQ (processor->getStatus().state, WorkflowState::Ready);
            // The track is written to one of the system's own cue files instead.
            EXPECT_TRUE (isOwnCueFile (processor->getOutputWavPath())) << processor->getOutputWavPath();

            processor->setBarReadingMode (BarReadingMode::tactical); // invalidates and generates again
            ASSERT_TRUE (settleProcessor (*processor));
            processor->setBarAnnouncementOptions ({ true, true, 2, false, 1 }); // invalidates only
            processor->clearRenderedCues();
            // Restoring the same state again after invalidation, and again after clearing, must
            // still refuse the foreign path.
            restore (*processor, state);
            ASSERT_TRUE (settleProcessor (*processor));
            processor->clearSession();
            restore (*processor, state);
            // The processor's own saved state never carries the foreign path onward.
            EXPECT_FALSE (stateText (*processor).contains (path));
            processor->requestGeneration();
            // Destroyed with a run just requested, so shutdown during a run is covered too.
            processor.reset();

            ASSERT_TRUE (precious.existsAsFile());
            // The file survives every step with its bytes unchanged.
            EXPECT_TRUE (bytesOf (precious) == original);
        }
    }
}

TEST_F (Generation, TheAudioThreadKeepsPlayingWhileRunsAndLoadsAreUnderWay)
{
    processor = makeProcessor (slowRate);
    processor->storeSessionTimeline (steadyTimeline (8, slowRate, 480.0));
    processor->requestGeneration();
    // A short first run gives the processor a track, so there is audio to play and loads to swap
    // in.
    ASSERT_TRUE (settleProcessor (*processor));
    ASSERT_TRUE (processor->getStatus().hasCueAudio);

    // A long run is under way while the host plays and the track is loaded and swapped in again
    // and again on the message thread.
    processor->storeSessionTimeline (slowTimeline());
    processor->requestGeneration();

    SimulatedHost host (*processor, slowRate, 16);
    // Set by the player thread when its playback is done; the main thread loops until then.
    std::atomic<bool> played { false };
    std::thread player ([&]
    {
        // Plays 5000 blocks at a steady 480 BPM from position 0 on its own thread, standing in for
        // the audio thread.
        host.playTransport (SimulatedTransport::steady (slowRate, 480.0), 0, 5000);
        played = true;
    });

    int swaps = 0;

    while (! played.load())
    {
        // Starts a load of the current track; the message pump then waits for it to finish, or for
        // playback to end.
        processor->loadRenderedCueAudio();
        MessagePump::runUntil ([&] { return ! processor->getStatus().cueAudioLoading || played.load(); });

        // Only loads that finished count as swaps; one cut short by the end of playback does not.
        if (! processor->getStatus().cueAudioLoading)
            ++swaps;
    }

    player.join();

    // Every block was processed while the run still went on: playback never waited for it, nor
    // allocated while buffers were swapped under it.
    EXPECT_TRUE (processor->isThreadRunning());
    EXPECT_GT (swaps, 0);
    // No block in processBlock allocated, swaps included.
    EXPECT_EQ (host.getProcessBlockAllocations(), 0u);
    // Cleared and settled so the long run does not outlive the test.
    processor->clearSession();
    ASSERT_TRUE (settleProcessor (*processor));
}

TEST_F (Generation, AStaleLoadIsDroppedAndThePreviewShowsTheNewestSettings)
{
    processor->storeSessionTimeline (steadyTimeline (120, 44100.0));
    processor->requestGeneration();
    ASSERT_TRUE (settleProcessor (*processor));

    // A load is under way when the track is dropped: its result must not bring the audio back.
    processor->loadRenderedCueAudio();
    processor->clearRenderedCues();
    ASSERT_TRUE (settleProcessor (*processor));
    EXPECT_FALSE (processor->getStatus().hasCueAudio);
    EXPECT_EQ (processor->getThumbnail().getTotalLength(), 0.0);
    const auto played = playFromProjectStart (*processor, 44100.0, 20);
    // Silence from the start shows the stale load did not put a buffer into playback.
    EXPECT_EQ (played.getMagnitude (0, 0, played.getNumSamples()), 0.0f);

    // Two quick changes while a preview rebuild runs: the rows shown are the latest settings'.
    processor->setPreviewCueOptions ({ false, true });
    processor->setBarAnnouncementOptions ({ true, true, 5, true, 9 });
    ASSERT_TRUE (settleProcessor (*processor));

    const auto settings = processor->getStatus().settings;
    const auto timeline = processor->getSessionTimeline();
    const auto expected = buildCueTextPreview (buildCueList (*timeline, settings.barReadingMode, settings.barOptions,
                                                             settings.previewOptions, settings.announcementLanguage),
                                               *timeline);
    const auto rows = processor->getSettingsPanelInfo().rows;
    // Every row's bar and text are compared, not just the count.
    ASSERT_EQ (rows.size(), expected.size());

    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (rows[i].bar, expected[i].bar);
        EXPECT_EQ (rows[i].text, expected[i].text);
    }
}

namespace
{
    /** Lets every running job finish, then delivers what they posted, round after round, until a
        round changes nothing and starts no job. `jobsStarted` counts the jobs started meanwhile.
        False when the preview has not settled within 50 rounds. */
    bool previewSettles (CuewrightAudioProcessor& p, int& jobsStarted)
    {
        // The count before the call, so the number started during the call can be reported.
        const auto startedBefore = p.getStartedJobCount();
        int quietRounds = 0;

        // Three quiet rounds in a row end the loop; a round that starts a job or changes the
        // revision resets the count to 0.
        for (int round = 0; round < 50 && quietRounds < 3; ++round)
        {
            // If jobs are still running when the wait times out, the loop stops and the result is
            // false.
            if (! waitWithoutMessages ([&p] { return p.getRunningJobCount() == 0; }))
                break;

            const auto revision = p.getSettingsPanelInfo().previewRevision;
            const auto started = p.getStartedJobCount();
            MessagePump::deliverPosted();
            // A round is quiet when delivering posted messages neither started a job nor changed
            // the preview revision.
            const auto quiet = p.getStartedJobCount() == started && p.getSettingsPanelInfo().previewRevision == revision;
            quietRounds = quiet ? quietRounds + 1 : 0;
        }

        jobsStarted = p.getStartedJobCount() - startedBefore;
        return quietRounds >= 3;
    }

    // Checks that the rows shown match the planner's preview of the stored timeline and settings,
    // row by row.
    void expectPreviewOfStoredTimeline (CuewrightAudioProcessor& p)
    {
        const auto settings = p.getStatus().settings;
        const auto timeline = p.getSessionTimeline();
        ASSERT_TRUE (timeline->isValid());
        const auto expected = buildCueTextPreview (buildCueList (*timeline, settings.barReadingMode, settings.barOptions,
                                                                 settings.previewOptions, settings.announcementLanguage),
                                                   *timeline);
        const auto rows = p.getSettingsPanelInfo().rows;
        ASSERT_EQ (rows.size(), expected.size());

        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ (rows[i].bar, expected[i].bar);
            EXPECT_EQ (rows[i].text, expected[i].text);
        }
    }
} // namespace

TEST_F (Generation, ThePreviewSettlesOnTheLastTimelineWhenRebuildsOverlap)
{
    // Stores a timeline and returns the state saved with it, so states can be restored later in
    // any order.
    const auto stateWith = [&] (const SessionTimeline& timeline)
    {
        processor->storeSessionTimeline (timeline);
        return stateText (*processor);
    };

    // 600 bars against 500 bars at 97 BPM, so the two previews differ in row count and bars.
    const auto first = stateWith (steadyTimeline (600, 44100.0));
    const auto last = stateWith (steadyTimeline (500, 44100.0, 97.0));
    // The reset session gives a state with no timeline.
    processor->resetSession();
    const auto empty = stateText (*processor);
    int jobsStarted = 0;
    // The rebuilds started while the states were made are drained before the counts are taken.
    ASSERT_TRUE (previewSettles (*processor, jobsStarted));

    {
        SCOPED_TRACE ("a valid, an empty and a valid project restored within one rebuild");
        restore (*processor, first);
        // The first restore's rebuild has finished but its result is not delivered, so it arrives
        // after the later restores and is stale.
        ASSERT_TRUE (waitWithoutMessages ([&] { return processor->getRunningJobCount() == 0; }));
        restore (*processor, empty);
        restore (*processor, last);

        EXPECT_TRUE (previewSettles (*processor, jobsStarted)) << "the rebuilds never settle";
        // At most one job may start after the stale result: a single rebuild for the newest
        // timeline.
        EXPECT_LE (jobsStarted, 1) << "one stale rebuild makes one more, never two running against each other";
        EXPECT_EQ (processor->getSessionTimeline()->totalBars, 500);
        expectPreviewOfStoredTimeline (*processor);
    }

    {
        SCOPED_TRACE ("a rebuild's result arrives after the window was closed and opened again");
        // The window is open when the rebuild starts, so closing it has to deal with a rebuild in
        // flight.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        restore (*processor, first);

        // The rebuild outlives the window's wait for jobs: its result is delivered only to the
        // next window.
        ASSERT_TRUE (waitWithoutMessages ([&] { return processor->getRunningJobCount() == 0; }));
        editor.reset();
        // Closed and opened again before the stale result is delivered, so that result reaches
        // only the new window.
        editor.reset (processor->createEditor());
        restore (*processor, last);

        EXPECT_TRUE (previewSettles (*processor, jobsStarted)) << "the rebuilds never settle";
        EXPECT_LE (jobsStarted, 1) << "one stale rebuild makes one more, never two running against each other";
        EXPECT_EQ (processor->getSessionTimeline()->totalBars, 500);
        expectPreviewOfStoredTimeline (*processor);
        editor.reset();
    }
}

TEST_F (Generation, ARunWithdrawnByClearingTheSessionStillCountsAsFinished)
{
    // The editor waits for "runs finished >= run id": every started run must end counted, also
    // one whose request the clear withdrew before the thread took it up.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        processor->storeSessionTimeline (steadyTimeline (4, 44100.0));
        processor->requestGeneration();
        // The clear comes right after the request, often before the thread has taken the request
        // up.
        processor->clearSession();

        ASSERT_TRUE (waitWithoutMessages ([&] { return ! processor->isThreadRunning(); }));
        // Each round's run ends counted: finished equals started, so a wait on finished >= run id
        // ends.
        EXPECT_EQ (processor->getGenerationRunsFinished(), processor->getGenerationRunId());
    }

    ASSERT_TRUE (settleProcessor (*processor));
    EXPECT_EQ (processor->getGenerationRunsFinished(), processor->getGenerationRunId());
    EXPECT_EQ (processor->getStatus().state, WorkflowState::Idle);
}

namespace
{
    // Serialises the thumbnail so two waveforms can be compared byte for byte.
    juce::MemoryBlock savedThumbnail (const juce::AudioThumbnail& thumbnail)
    {
        juce::MemoryBlock saved;
        juce::MemoryOutputStream out (saved, false);
        thumbnail.saveTo (out);
        // Flushed so every byte is in the block before it is returned.
        out.flush();
        return saved;
    }
} // namespace

TEST_F (Generation, TheWaveformIsCompleteAsTheRunEndsWhileThePlaybackBufferIsStillLoading)
{
    const auto timeline = steadyTimeline (120, 44100.0);
    processor->storeSessionTimeline (timeline);
    // Holds the load job before it reads the track, so the run's end can be observed with the
    // buffer still unfilled.
    HeldCueAudioLoad held (*processor);
    processor->requestGeneration();

    // Waits for the waveform with messages delivered, since it is published on completion of the
    // run.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return processor->getStatus().cueWaveformReady; }, 60000));
    // The load job must actually be held, or the checks below would not be in the window between
    // waveform and buffer.
    ASSERT_TRUE (held.reached->wait (20000)) << "the load job is held before it reads the track";

    // Ready with the whole waveform of the track written, while the track is not playable yet.
    const auto status = processor->getStatus();
    EXPECT_EQ (status.state, WorkflowState::Ready);
    EXPECT_TRUE (status.cueAudioLoading);
    EXPECT_FALSE (status.hasCueAudio);
    EXPECT_TRUE (processor->getThumbnail().isFullyLoaded());
    // 120 bars of 88200 samples are 10,584,000 samples, 240 seconds at 44100 Hz.
    EXPECT_DOUBLE_EQ (processor->getThumbnail().getTotalLength(), (double) timeline.totalSamples / timeline.sampleRate);

    const juce::File wav (status.outputWavPath);
    // The waveform built from the written file with the same 512 used here must match the
    // thumbnail exactly.
    const auto fromFile = makeCueTrackWaveform (readWav (wav), timeline.sampleRate, 512);
    EXPECT_TRUE (savedThumbnail (processor->getThumbnail()) == fromFile);

    // The track is not playable yet, so playback is silent.
    const auto silent = playFromProjectStart (*processor, 44100.0, 20);
    EXPECT_EQ (silent.getMagnitude (0, 0, silent.getNumSamples()), 0.0f);

    // Once the buffer is filled the track plays, and the waveform is the same one.
    held.release();
    ASSERT_TRUE (settleProcessor (*processor));
    EXPECT_TRUE (processor->getStatus().hasCueAudio);
    EXPECT_FALSE (processor->getStatus().cueAudioLoading);
    EXPECT_TRUE (processor->getStatus().cueWaveformReady);
    EXPECT_TRUE (savedThumbnail (processor->getThumbnail()) == fromFile);
    const auto played = playFromProjectStart (*processor, 44100.0, 200);
    EXPECT_GT (played.getMagnitude (0, 0, played.getNumSamples()), 0.0f);
}

TEST_F (Generation, AClearOrANewerRunWhileTheBufferLoadsDropsThatLoadAndItsWaveform)
{
    // Two passes: a clear during the held load, then a newer run during it.
    for (const auto newerRun : { false, true })
    {
        processor = makeProcessor (44100.0);
        processor->storeSessionTimeline (steadyTimeline (60, 44100.0));
        HeldCueAudioLoad held (*processor);
        processor->requestGeneration();
        ASSERT_TRUE (MessagePump::runUntil ([&] { return processor->getStatus().cueWaveformReady; }, 60000));
        ASSERT_TRUE (held.reached->wait (20000));

        if (newerRun)
        {
            // A longer timeline: its waveform and buffer, not the held run's, end up published.
            processor->storeSessionTimeline (steadyTimeline (90, 44100.0));
            processor->requestGeneration();
        }
        else
        {
            processor->clearRenderedCues();
            // The clear drops the waveform at once, without waiting for the held load.
            EXPECT_FALSE (processor->getStatus().cueWaveformReady) << newerRun;
            EXPECT_EQ (processor->getThumbnail().getTotalLength(), 0.0) << newerRun;
        }

        // The held load goes on after release but must publish nothing for the dropped run.
        held.release();
        ASSERT_TRUE (settleProcessor (*processor)) << newerRun;
        const auto status = processor->getStatus();

        if (newerRun)
        {
            EXPECT_TRUE (status.hasCueAudio);
            EXPECT_TRUE (status.cueWaveformReady);
            // 90 bars of 88200 samples are 7,938,000 samples, 180 seconds at 44100 Hz.
            EXPECT_DOUBLE_EQ (processor->getThumbnail().getTotalLength(), (double) steadyTimeline (90, 44100.0).totalSamples / 44100.0);
            EXPECT_TRUE (savedThumbnail (processor->getThumbnail())
                         == makeCueTrackWaveform (readWav (juce::File (status.outputWavPath)), 44100.0, 512));
        }
        else
        {
            EXPECT_FALSE (status.hasCueAudio);
            EXPECT_FALSE (status.cueWaveformReady);
            EXPECT_EQ (processor->getThumbnail().getTotalLength(), 0.0);
            const auto played = playFromProjectStart (*processor, 44100.0, 100);
            // No audio plays after the clear, since the released load was dropped.
            EXPECT_EQ (played.getMagnitude (0, 0, played.getNumSamples()), 0.0f);
        }

        // Destroyed at the end of each pass so the next starts with a fresh processor and hold.
        processor.reset();
    }
}

TEST_F (Generation, ARestoredTrackGetsItsWaveformFromTheLoad)
{
    const auto timeline = steadyTimeline (40, 44100.0);
    processor->storeSessionTimeline (timeline);
    processor->requestGeneration();
    ASSERT_TRUE (settleProcessor (*processor));
    const auto saved = stateText (*processor);
    const auto path = processor->getStatus().outputWavPath;

    auto reopened = makeProcessor (44100.0);
    // The hold is set up before the restore, so the load the restore starts is held before it
    // reads the track.
    HeldCueAudioLoad held (*reopened);
    restore (*reopened, saved);
    // Waits until the load job is held.
    ASSERT_TRUE (held.waitUntilHeld());

    // No render: nothing to show until the track has been read.
    EXPECT_FALSE (reopened->getStatus().cueWaveformReady);
    EXPECT_EQ (reopened->getThumbnail().getTotalLength(), 0.0);

    held.release();
    ASSERT_TRUE (settleProcessor (*reopened));
    EXPECT_TRUE (reopened->getStatus().hasCueAudio);
    EXPECT_TRUE (reopened->getStatus().cueWaveformReady);
    // After the load, the waveform matches one built from the restored track's file.
    EXPECT_TRUE (savedThumbnail (reopened->getThumbnail())
                 == makeCueTrackWaveform (readWav (juce::File (path)), 44100.0, 512));
}
