// Generation: the thread "CuewrightGeneration" that plans and renders the cue WAV, the loading of
// that WAV into the playback buffer and the waveform thumbnail, and the cue text preview.

#include "engine/CuewrightAudioProcessor.h"

#include "cues/CueFiles.h"
#include "cues/CuePlanner.h"
#include "cues/CueRenderer.h"
#include "cues/CueSlotClaim.h"
#include "cues/CueTrackWriter.h"
#include "cues/SpeechLibrary.h"
#include "engine/CueTrackReading.h"
#include "engine/CueTrackWaveform.h"
#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/platform/FileRevealer.h"
#include "support/platform/PlatformFiles.h"

namespace
{
    CueList planCues (const Timeline& timeline, const CueSettings& settings)
    {
        return buildCueList (timeline,
                             settings.barReadingMode,
                             settings.barOptions,
                             settings.previewOptions,
                             settings.announcementLanguage);
    }

    constexpr int thumbnailSamplesPerPoint = 512;

    /** A reader for the cue track, or nothing when it must not be read: a file that is not a
        regular file (opening a FIFO blocks the job for good), one whose real path leads out of the
        cue base folder, or a WAV whose header claims more frames than the file holds (reading them
        would keep the job busy for minutes and the buffer would take gigabytes). */
    std::unique_ptr<juce::AudioFormatReader> openCueTrack (const juce::File& file)
    {
        if (! PlatformFiles::isRegularFile (file) || ! isInsideCueBaseFolder (file))
            return {};

        auto in = file.createInputStream();

        if (in == nullptr)
            return {};

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (in.release(), true));

        if (reader == nullptr || reader->numChannels < 1 || reader->bitsPerSample < 8)
            return {};

        const auto bytesPerFrame = (juce::int64) reader->numChannels * (reader->bitsPerSample / 8);

        if (reader->lengthInSamples < 1 || reader->lengthInSamples > file.getSize() / bytesPerFrame
            || reader->lengthInSamples > std::numeric_limits<int>::max())
            return {};

        return reader;
    }
} // namespace

//==============================================================================
void CuewrightAudioProcessor::requestGeneration()
{
    const auto timeline = getSessionTimeline();

    if (! timeline->isValid())
        return;

    // Generation is background work, stopped while the window is closed (a record pass may end
    // then): the session waits for the user's "Generate Cues" instead.
    if (shuttingDown.load())
    {
        setStage (WorkflowState::Recorded, textClickGenerateCues());
        return;
    }

    if (isThreadRunning())
    {
        // A run that has taken up a request and not yet delivered its result serves this one when
        // it ends. One that has delivered it is about to return: wait for it rather than leave a
        // pending request that nobody takes up.
        if (generationRunWorking.load() || ! waitForThreadToExit (2000))
        {
            generationPending = true;
            return;
        }
    }

    const auto engineRate = hostSampleRate.load();

    if (engineRate > 0.0 && std::abs (engineRate - timeline->sampleRate) > 1.0)
    {
        setStage (WorkflowState::Error, sampleRateMismatchMessage());
        return;
    }

    // The run belongs to the session of this request, and counts as working from now on, so a
    // request made before the thread gets going waits for it instead of starting a run of its own.
    generationEpoch = sessionEpoch.load();
    generationRunWorking = true;
    generationRequested = true;
    ++generationRunId;
    setStage (WorkflowState::Generating, textGeneratingSpeech());

    if (! startThread())
    {
        generationRequested = false;
        generationRunWorking = false;
        ++generationRunsFinished;
        setStage (WorkflowState::Error, textSpeechGenerationFailed());
    }
}

void CuewrightAudioProcessor::runPendingGeneration()
{
    if (generationPending.exchange (false) && getSessionTimeline()->isValid())
        requestGeneration();
}

void CuewrightAudioProcessor::run()
{
    if (! generationRequested.exchange (false))
    {
        // The request was withdrawn (the session was cleared) before this run took it up. It was
        // counted as started, so it ends counted, or a wait for it would never end. A request
        // made meanwhile is waiting for this run to end.
        generationRunWorking = false;
        ++generationRunsFinished;
        postIfAlive ([this] { runPendingGeneration(); });
        return;
    }

    const auto outcome = generateCues();
    generationRunWorking = false;

    if (outcome == GenerationOutcome::abandoned)
        returnFromAbandonedGeneration();

    ++generationRunsFinished;

    // Results, and also runs that ended early, let a request made meanwhile go ahead.
    postIfAlive ([this] { runPendingGeneration(); });
}

CuewrightAudioProcessor::GenerationOutcome CuewrightAudioProcessor::generateCues()
{
    const auto epochAtStart = generationEpoch.load();
    auto shared = lifetime;

    const auto stillRunning = [this, shared, epochAtStart]
    {
        return ! threadShouldExit() && shared->isAlive() && sessionEpoch.load() == epochAtStart;
    };

    if (! stillRunning())
        return GenerationOutcome::abandoned;

    const auto settings = cueSettingsCopy();
    const auto snapshot = getSessionTimeline();

    if (! snapshot->isValid() || ! stillRunning())
        return GenerationOutcome::abandoned;

    const Timeline timeline = *snapshot;
    const auto cues = planCues (timeline, settings);

    if (! stillRunning())
        return GenerationOutcome::abandoned;

    const auto oldOutputPath = getOutputWavPath();
    juce::File output;
    RunFolder runFolder { *this, epochAtStart };

    {
        // The slot is chosen for this run's own session: a session cleared or restored meanwhile
        // must not be handed a slot (and a folder) by a run that no longer belongs to it.
        const juce::ScopedLock sl (statusLock);

        if (sessionEpoch.load() != epochAtStart)
            return GenerationOutcome::abandoned;

        // The run holds the slot's claim until it ends: a clear meanwhile lets go of the slot only
        // once the run has stopped writing into it.
        const auto slotBefore = cueSlotId;
        output = prepareOutputWavFile();
        runFolder.slot = cueSlotId;
        runFolder.choseSlot = cueSlotId != slotBefore;
        runFolder.claim = heldCueSlotClaimLocked();
    }

    if (output == juce::File())
        return reportFailedRun (epochAtStart, textCannotCreateOutputFile(), "failed: " + textCannotCreateOutputFile());

    // The slot may come from a restored session: its folder (or the file in it) may be a link
    // someone planted to have this run replace a file elsewhere. Only write inside the real cue
    // base folder (which may itself be a link to another disk).
    if (! isInsideCueBaseFolder (output))
        return reportFailedRun (epochAtStart, textCannotCreateOutputFile(), "failed: " + textCannotCreateOutputFile()
                                                                                + " (outside the cue folder: " + output.getFullPathName() + ")");

    SpeechLibrary library;

    if (! library.loadVoiceManifest (settings.speechVoicePack))
        return reportFailedRun (epochAtStart, library.getLastError(), {});

    if (! stillRunning())
        return GenerationOutcome::abandoned;

    juce::String error;
    CueTrackPeaks peaks;
    peaks.samplesPerGroup = thumbnailSamplesPerPoint;
    const auto rendered = renderCuesToWav (output, timeline, cues, library, error,
                                           [&stillRunning] { return ! stillRunning(); },
                                           settings.announcementLanguage, &peaks);

    if (! stillRunning())
    {
        discardAbandonedTrack (output, rendered, epochAtStart);
        return GenerationOutcome::abandoned;
    }

    if (! rendered)
        return reportFailedRun (epochAtStart, error.isNotEmpty() ? error : textSpeechGenerationFailed(), "failed: " + error);

    // The waveform comes from the levels collected while the track was written, so it can be
    // shown as the state goes Ready instead of after the whole track has been read back.
    const auto waveform = makeCueTrackWaveform (peaks, timeline.sampleRate);
    peaks = {};

    bool published = false;
    juce::int32 publishedRevision = 0;

    {
        // Checked and published in one step: a session restored or cleared from here on replaces
        // what is published now, and one replaced before never receives this run's track.
        const juce::ScopedLock sl (statusLock);
        published = sessionEpoch.load() == epochAtStart;

        if (published)
        {
            status.outputWavPath = output.getFullPathName();
            status.cueCount = (juce::int32) cues.size();
            status.hasCueAudio = false;
            setCueAudioLoadingLocked (true);
            status.cueWaveformReady = false;
            publishedRevision = ++status.revision;
            status.state = WorkflowState::Ready;
            status.stateMessage = textGenerationComplete();
        }
    }

    if (! published)
    {
        discardAbandonedTrack (output, true, epochAtStart);
        return GenerationOutcome::abandoned;
    }

    runFolder.keep = true;

    DebugLog::instance().append ("ok cues=" + juce::String ((int) cues.size()) + " -> " + output.getFullPathName(), "generate");
    followEngineSampleRate();
    requestCuePreviewRebuild();

    const juce::File oldOutput (oldOutputPath);

    if (oldOutputPath.isNotEmpty() && oldOutput.existsAsFile() && oldOutput != output && isLegacyCueFile (oldOutput))
        oldOutput.deleteFile();

    postIfAlive ([this, waveform, publishedRevision]
    {
        // The waveform belongs to this run's track only while nothing has replaced or dropped what
        // it published (a clear, a setting change, a restore or a newer run all bump the revision);
        // otherwise the track that is published now is read as usual.
        loadRenderedCueAudio (getStatus().revision == publishedRevision ? waveform : juce::MemoryBlock());
    });
    return GenerationOutcome::succeeded;
}

CuewrightAudioProcessor::GenerationOutcome CuewrightAudioProcessor::reportFailedRun (juce::uint32 epochAtStart,
                                                                                   const juce::String& message,
                                                                                   const juce::String& logLine)
{
    // A failure of a run whose session was cleared or restored meanwhile is not that session's.
    const juce::ScopedLock sl (statusLock);

    if (sessionEpoch.load() != epochAtStart)
        return GenerationOutcome::abandoned;

    setStage (WorkflowState::Error, message);

    if (logLine.isNotEmpty())
        DebugLog::instance().append (logLine, "generate");

    return GenerationOutcome::failed;
}

void CuewrightAudioProcessor::discardAbandonedTrack (const juce::File& output, bool rendered, juce::uint32 epochAtStart)
{
    if (sessionEpoch.load() == epochAtStart || ! isOwnCueFile (output))
        return;

    // The renderer replaces the old track only once it has finished, so a stopped run leaves the
    // previous track intact. A track finished for a session that was cleared or replaced
    // meanwhile belongs to nobody: remove it unless the new session uses that very file.
    const auto current = cueFileForNumber (getCueSlotId());

    if (output.getFullPathName() == current.getFullPathName())
        return;

    if (rendered)
        output.deleteFile();

    // A numbered folder this run made for a session that is gone would keep its number taken;
    // only an empty folder is removed (a folder with files in it cannot be).
    output.getParentDirectory().deleteFile();
}

CuewrightAudioProcessor::RunFolder::~RunFolder()
{
    if (keep || slot < 1 || ! choseSlot)
        return;

    // A run that chose its slot and ends without a track (failed, stopped, or its processor
    // destroyed) gives the number back, unless the session has moved on meanwhile: once the last
    // claim of it goes (the run's own, after this), its folder goes too when nothing else is in it,
    // and no empty folder is left to keep the number taken for good.
    const juce::ScopedLock sl (owner.statusLock);

    if (owner.sessionEpoch.load() == epoch && owner.cueSlotId == slot && owner.status.outputWavPath.isEmpty())
    {
        owner.cueSlotId = 0;
        owner.cueSlotClaim.reset();
    }
}

void CuewrightAudioProcessor::returnFromAbandonedGeneration()
{
    // A run ended early (window closed, session cleared or replaced) must not leave the session
    // locked in Generating: go back to what the stored timeline allows.
    const auto hasTimeline = getSessionTimeline()->isValid();

    const juce::ScopedLock sl (statusLock);

    if (status.state != WorkflowState::Generating)
        return;

    if (hasTimeline)
        setStage (WorkflowState::Recorded, textClickGenerateCues());
    else
        setStage (WorkflowState::Idle, textExportMidiHint());
}

//==============================================================================
juce::int32 CuewrightAudioProcessor::ensureCueSlotId()
{
    const juce::ScopedLock sl (statusLock);
    claimCueSlotLocked();
    return cueSlotId;
}

void CuewrightAudioProcessor::claimCueSlotLocked()
{
    if (heldCueSlotClaimLocked() != nullptr)
        return;

    auto outcome = CueSlotClaim::Outcome::inUse;
    std::shared_ptr<CueSlotClaim> claim;

    // The session's own number when it can still be held (it was never claimed, or its lock file
    // went with a folder deleted by hand); a folder no instance can hold (a link elsewhere) keeps
    // its number, and writing into it is refused later. Any other: a fresh slot.
    if (cueSlotId > 0)
    {
        cueSlotClaim.reset(); // a claim whose lock file is gone: this process may claim the number again
        claim = CueSlotClaim::claim (cueSlotId, outcome);
    }

    if (claim == nullptr && outcome == CueSlotClaim::Outcome::unusable)
    {
        cueSlotClaim.reset();
        return;
    }

    if (claim == nullptr)
        claim = CueSlotClaim::claimFree();

    cueSlotClaim = claim;
    cueSlotId = claim != nullptr ? claim->number() : 0;
}

std::shared_ptr<CueSlotClaim> CuewrightAudioProcessor::heldCueSlotClaimLocked() const
{
    if (cueSlotId > 0 && cueSlotClaim != nullptr && cueSlotClaim->number() == cueSlotId && cueSlotClaim->isStillHeld())
        return cueSlotClaim;

    return {};
}

void CuewrightAudioProcessor::setCueAudioLoadingLocked (bool loading)
{
    status.cueAudioLoading = loading;

    if (loading)
    {
        if (! cueTrackAwaited.exchange (true))
            ++cueTrackAwaitCount;
    }
    else if (cueTrackAwaited.exchange (false))
    {
        cueTrackSettled.signal();
    }
}

juce::File CuewrightAudioProcessor::prepareOutputWavFile()
{
    const auto slot = ensureCueSlotId();

    if (slot < 1)
        return {};

    const auto file = cueFileForNumber (slot);
    file.getParentDirectory().createDirectory();
    return file;
}

juce::int32 CuewrightAudioProcessor::getCueSlotId() const
{
    const juce::ScopedLock sl (statusLock);
    return cueSlotId;
}

void CuewrightAudioProcessor::invalidateRenderedCues()
{
    if (! getSessionTimeline()->isValid())
        return;

    bool drop = false;
    juce::String oldOutputPath;
    std::shared_ptr<CueSlotClaim> claim;

    {
        const juce::ScopedLock sl (statusLock);

        if (status.state == WorkflowState::Generating)
            return;

        drop = status.state == WorkflowState::Ready || juce::File (status.outputWavPath).existsAsFile();
        oldOutputPath = status.outputWavPath;
        claim = heldCueSlotClaimLocked();

        if (drop)
        {
            status.outputWavPath = {};
            status.hasCueAudio = false;
            setCueAudioLoadingLocked (false);
            status.cueWaveformReady = false;
            status.cueCount = 0;
            ++status.revision;
        }

        if (status.state == WorkflowState::Ready || status.state == WorkflowState::Recorded)
        {
            status.state = WorkflowState::Recorded;
            status.stateMessage = textSettingsUpdated();
        }
    }

    if (! drop)
        return;

    ++requestIds->cueAudioLoad;
    thumbnail.clear();
    thumbnailCache.clear();
    dropPlaybackBuffer();

    // Only from the slot this instance holds (its folder stays, holding the claim, so the number
    // stays this session's): a track in a slot it does not hold is another instance's.
    if (claim != nullptr)
        deleteCueFolder (claim->number());
    else if (const juce::File oldOutput (oldOutputPath); isLegacyCueFile (oldOutput))
        oldOutput.deleteFile();
}

//==============================================================================
void CuewrightAudioProcessor::setCueAudioLoadHook (std::function<void()> hook)
{
    cueAudioLoadHook = hook != nullptr ? std::make_shared<const std::function<void()>> (std::move (hook)) : nullptr;
}

bool CuewrightAudioProcessor::showCueWaveform (const juce::String& path, juce::int64 hash, const juce::MemoryBlock& waveform)
{
    thumbnail.clear();

    if (waveform.isEmpty())
        return false;

    juce::AudioThumbnail prebuilt (thumbnailSamplesPerPoint, formatManager, thumbnailCache);
    juce::MemoryInputStream in (waveform, false);

    if (! prebuilt.loadFrom (in))
        return false;

    // The thumbnail finds the waveform in its cache under the file's hash and reads nothing.
    thumbnailCache.storeThumb (prebuilt, hash);
    thumbnail.setSource (new juce::FileInputSource (juce::File (path), true));
    return thumbnail.isFullyLoaded() && thumbnail.getTotalLength() > 0.0;
}

void CuewrightAudioProcessor::loadRenderedCueAudio (const juce::MemoryBlock& waveform)
{
    if (! isAlive())
        return;

    const auto path = getOutputWavPath();

    if (path.isEmpty() || ! juce::File (path).existsAsFile())
        return;

    const auto loadId = ++requestIds->cueAudioLoad;
    const auto hash = juce::FileInputSource (juce::File (path), true).hashCode();

    // A rendered track's waveform is shown now; the playback buffer follows (filling hundreds of
    // MB of fresh memory takes seconds on some machines), and playback waits for it as before.
    const auto waveformShown = showCueWaveform (path, hash, waveform);

    {
        const juce::ScopedLock sl (statusLock);
        status.hasCueAudio = false;
        setCueAudioLoadingLocked (true);
        status.cueWaveformReady = waveformShown;
        ++status.revision;
    }

    auto shared = lifetime;
    auto ids = requestIds;
    auto hook = cueAudioLoadHook;

    // The job holds only shared state and copies, so it is harmless even if it outlives the
    // processor; its results reach the processor through the posted call.
    launchBackgroundJob ([this, shared, ids, path, hash, loadId, waveformShown, hook]
    {
        const auto current = [shared, ids, loadId] { return shared->isAlive() && ids->cueAudioLoad.load() == loadId; };

        if (! current())
            return;

        if (hook != nullptr)
            (*hook)();

        if (! current())
            return;

        const juce::File file (path);

        const auto failed = [&]
        {
            // Nothing loaded: the apply step reports the track unreadable instead of ready.
            if (current())
                ProcessorLifetime::postIfAlive (shared, [this, path, loadId, hash]
                {
                    applyLoadedCueAudio (path, loadId, hash, {}, nullptr);
                });
        };

        std::shared_ptr<juce::AudioBuffer<float>> loaded;
        double sampleRate = 0.0;

        if (const auto reader = openCueTrack (file))
        {
            loaded = std::make_shared<juce::AudioBuffer<float>> ((int) reader->numChannels, (int) reader->lengthInSamples);
            sampleRate = reader->sampleRate;

            // The renderer's own format is read straight from the data chunk; anything else
            // (a track from an older version, say) through the reader.
            if (! readSixteenBitMonoTrack (file, *loaded)
                && ! reader->read (loaded.get(), 0, (int) reader->lengthInSamples, 0, true, true))
                loaded.reset();
        }

        if (loaded == nullptr)
            return failed();

        if (! current())
            return;

        // Without the render's waveform (a track restored from a saved state) it comes from the
        // samples just decoded: reading the file a second time for it took many times as long as
        // the render of a long track. The processor's own thumbnail then finds it in its cache.
        const auto thumbnailData = waveformShown ? juce::MemoryBlock()
                                                 : makeCueTrackWaveform (*loaded, sampleRate, thumbnailSamplesPerPoint);

        if (current())
            ProcessorLifetime::postIfAlive (shared, [this, path, loadId, hash, loaded, thumbnailData]
            {
                applyLoadedCueAudio (path, loadId, hash, thumbnailData, loaded);
            });
    });
}

void CuewrightAudioProcessor::prepareCueTrackForDragging()
{
    const auto path = getOutputWavPath();

    if (path.isEmpty() || ! isAlive())
        return;

    {
        const std::lock_guard<std::mutex> guard (dragPreparation->lock);
        dragPreparation->wanted = path;

        if (std::exchange (dragPreparation->running, true))
            return; // the running job takes this track next
    }

    const auto launched = launchBackgroundJob ([preparation = dragPreparation]
    {
        juce::String done;

        for (;;)
        {
            juce::String next;

            {
                const std::lock_guard<std::mutex> guard (preparation->lock);

                if (preparation->wanted == done)
                {
                    preparation->running = false;
                    return;
                }

                next = preparation->wanted;
            }

            prepareDragCopies (juce::File (next));
            done = next;
        }
    });

    if (! launched)
    {
        const std::lock_guard<std::mutex> guard (dragPreparation->lock);
        dragPreparation->running = false;
    }
}

void CuewrightAudioProcessor::applyLoadedCueAudio (const juce::String& path, juce::int32 loadId, juce::int64 hash,
                                                   const juce::MemoryBlock& thumbnailData,
                                                   std::shared_ptr<juce::AudioBuffer<float>> loaded)
{
    if (! isAlive() || requestIds->cueAudioLoad.load() != loadId || getOutputWavPath() != path)
        return;

    if (loaded == nullptr)
    {
        // The track cannot be played (gone, not a regular file, a header that lies about its
        // length, or outside the cue folder): drop it and say so rather than call it ready. The
        // timeline and the slot stay, so generating again writes the track anew.
        clearRenderedCues();

        const juce::ScopedLock sl (statusLock);

        if (status.state == WorkflowState::Ready || status.state == WorkflowState::Recorded)
            setStage (WorkflowState::Error, textCannotRead (juce::File (path).getFileName()));

        return;
    }

    // A waveform shown when the load began stays; otherwise the one made by the load is shown
    // (or, should that be missing, the thumbnail reads the file itself).
    if (! thumbnailData.isEmpty() || thumbnail.getTotalLength() <= 0.0)
        if (! showCueWaveform (path, hash, thumbnailData))
            thumbnail.setSource (new juce::FileInputSource (juce::File (path), true));

    // The decoded track is handed over, never copied: a long project's track is hundreds of MB,
    // and a copy here would block the message thread and hold the track twice. The task that
    // brought it is its only user. The old track is freed after the swap, outside the lock.
    auto next = std::make_unique<juce::AudioBuffer<float>> (std::move (*loaded));
    swapPlaybackBuffer (std::move (next), path, hash);

    {
        const juce::ScopedLock sl (statusLock);
        setCueAudioLoadingLocked (false);
        status.hasCueAudio = thumbnail.getTotalLength() > 0.0;
        status.cueWaveformReady = status.hasCueAudio && thumbnail.isFullyLoaded();
        ++status.revision;
    }

    // The track's copy for dragging it out is made now that it plays, on a job of its own:
    // copying a long track at the first drag held up the message thread.
    prepareCueTrackForDragging();
}

void CuewrightAudioProcessor::swapPlaybackBuffer (std::unique_ptr<juce::AudioBuffer<float>> next,
                                                  const juce::String& sourcePath, juce::int64 sourceHash)
{
    // Made before the lock, so that nothing is allocated while the audio thread may wait for it.
    auto path = next != nullptr ? sourcePath : juce::String();
    const auto hash = next != nullptr ? sourceHash : juce::int64 { 0 };

    {
        const juce::ScopedLock sl (playbackLock);
        std::swap (playbackBuffer, next);
        playbackSourcePath.swapWith (path);
        playbackSourceHash = hash;
        hasPlaybackAudio = playbackBuffer != nullptr;
    }

    // The old buffer is freed here, outside the lock the audio thread takes.
    next.reset();
}

void CuewrightAudioProcessor::dropPlaybackBuffer()
{
    swapPlaybackBuffer (nullptr);
}

bool CuewrightAudioProcessor::isPlaybackBufferCurrentFor (double sampleRate) const
{
    // The buffer is the decoded published WAV: it still holds the session's track when the engine
    // rate is the one it was prepared for and the published file is the one it was read from,
    // unchanged on disk (the hash covers the file's name and time, as the load's does).
    if (sampleRate != hostSampleRate.load() || ! hasPlaybackAudio.load())
        return false;

    const auto published = getOutputWavPath();

    if (published.isEmpty())
        return false;

    const auto hash = juce::FileInputSource (juce::File (published), true).hashCode();

    const juce::ScopedLock sl (playbackLock);
    return playbackBuffer != nullptr && playbackSourcePath == published && playbackSourceHash == hash;
}

//==============================================================================
void CuewrightAudioProcessor::requestCuePreviewRebuild()
{
    if (! isAlive())
        return;

    ++requestIds->preview;

    if (! getSessionTimeline()->isValid())
    {
        // A rebuild still running for an earlier timeline keeps the busy flag: it alone may clear
        // it, and it finds its request superseded when it ends.
        const juce::ScopedLock sl (cuePreviewLock);
        cuePreviewRows.clear();
        ++previewRevision;
        return;
    }

    bool expected = false;

    // One rebuild at a time: a running one finds its request superseded when it ends and starts
    // the newest one then.
    if (! previewRebuildActive.compare_exchange_strong (expected, true))
        return;

    // The job works on copies taken now and reaches the processor only through the posted call.
    auto shared = lifetime;
    const auto requestId = requestIds->preview.load();
    previewJobRequestId = requestId;
    const auto snapshot = getSessionTimeline();
    const auto settings = cueSettingsCopy();

    const auto started = launchBackgroundJob ([this, shared, requestId, snapshot, settings]
    {
        if (! shared->isAlive())
            return;

        auto rows = buildCueTextPreview (planCues (*snapshot, settings), *snapshot);

        ProcessorLifetime::postIfAlive (shared, [this, requestId, rows = std::move (rows)]() mutable
        {
            applyCuePreview (requestId, std::move (rows));
        });
    });

    if (! started)
    {
        previewJobRequestId = 0;
        previewRebuildActive = false;
    }
}

void CuewrightAudioProcessor::applyCuePreview (juce::int32 requestId, std::vector<CueTextPreviewRow> rows)
{
    // Only the rebuild holding the busy flag may clear it or start another. One that a closing
    // window let go (the flag was cleared then, and a newer rebuild may hold it now) is dropped:
    // if it started another, two rebuilds would keep making each other stale.
    if (! isAlive() || previewJobRequestId.load() != requestId)
        return;

    previewJobRequestId = 0;
    previewRebuildActive = false;

    if (requestIds->preview.load() != requestId)
    {
        requestCuePreviewRebuild();
        return;
    }

    const juce::ScopedLock sl (cuePreviewLock);
    cuePreviewRows = std::move (rows);
    ++previewRevision;
}

void CuewrightAudioProcessor::rebuildCuePreviewNow()
{
    const auto snapshot = getSessionTimeline();
    std::vector<CueTextPreviewRow> rows;

    if (snapshot->isValid())
        rows = buildCueTextPreview (planCues (*snapshot, cueSettingsCopy()), *snapshot);

    const juce::ScopedLock sl (cuePreviewLock);
    cuePreviewRows = std::move (rows);
    ++previewRevision;
}

void CuewrightAudioProcessor::revealOutputWav() const
{
    const juce::File file (getOutputWavPath());

    // Not File::revealToUser: on Linux it runs the path through a shell.
    if (getOutputWavPath().isNotEmpty() && file.existsAsFile())
        FileRevealer::reveal (file);
}

CueSettings CuewrightAudioProcessor::cueSettingsCopy() const
{
    const juce::ScopedLock sl (statusLock);
    return cueSettings;
}
