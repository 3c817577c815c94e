// The session: the stored timeline with what is derived from it (published figures, the rendered
// cue track, the cue text preview, the session's cue files), and the MIDI import that fills it.

#include "engine/CuewrightAudioProcessor.h"

#include "cues/CueFiles.h"
#include "cues/CueSlotClaim.h"
#include "support/DebugLog.h"
#include "support/EngineTexts.h"

//==============================================================================
void CuewrightAudioProcessor::storeSessionTimeline (SessionTimeline timeline)
{
    const auto normalised = normaliseBarOptionsFor (cueSettingsCopy().barOptions, timeline);

    ++sessionEpoch;
    ++sessionGeneration;
    sessionTimeline.set (std::move (timeline));
    publishTimelineStatus();

    const juce::ScopedLock sl (statusLock);
    cueSettings.barOptions = normalised;
    publishSettingsLocked();
}

void CuewrightAudioProcessor::publishTimelineStatus()
{
    const auto timeline = getSessionTimeline();

    const juce::ScopedLock sl (statusLock);
    status.hasTimeline = timeline->isValid();
    status.barEventCount = timeline->barEventCount;
    status.tempoChangeCount = juce::jmax (0, (int) timeline->tempoChanges.size() - 1);
    status.timeSigChangeCount = juce::jmax (0, (int) timeline->timeSigChanges.size() - 1);
    status.analysisStartBar = timeline->analysisStartBar;
    status.totalBars = timeline->totalBars;
    status.totalSamples = timeline->totalSamples;
    status.sampleRate = timeline->sampleRate;
    status.settings.speechVoicePack = cueSettings.speechVoicePack;
}

void CuewrightAudioProcessor::clearRenderedCues()
{
    ++requestIds->cueAudioLoad;

    {
        const juce::ScopedLock sl (statusLock);
        status.outputWavPath = {};
        ++status.revision;
        status.hasCueAudio = false;
        setCueAudioLoadingLocked (false);
        status.cueWaveformReady = false;
        status.cueCount = 0;

        if (status.state == WorkflowState::Ready && getSessionTimeline()->isValid())
            status.state = WorkflowState::Recorded;
    }

    thumbnail.clear();
    thumbnailCache.clear();
    dropPlaybackBuffer();
}

void CuewrightAudioProcessor::resetSession()
{
    ++requestIds->cueAudioLoad;

    {
        const juce::ScopedLock sl (recordPassLock);
        recorder.reset();
        wasPlaying = false;
        recordPassActiveLogged = false;
    }

    ++sessionEpoch;
    ++sessionGeneration;
    sessionTimeline.set (SessionTimeline());

    // The session's slot is let go outside the status lock; its files stay, as a saved project may
    // name them (unless it holds an unsaved copy, which none does).
    std::shared_ptr<CueSlotClaim> releasedClaim;
    juce::int32 unsavedCopy = 0;

    {
        const juce::ScopedLock sl (statusLock);
        cueSlotId = 0;
        releasedClaim = std::exchange (cueSlotClaim, nullptr);
        unsavedCopy = std::exchange (unsavedCopySlot, 0);
        status.outputWavPath = {};
        status.hasTimeline = false;
        status.hasCueAudio = false;
        setCueAudioLoadingLocked (false);
        status.cueWaveformReady = false;
        status.cueCount = 0;
        status.barEventCount = 0;
        status.tempoChangeCount = 0;
        status.timeSigChangeCount = 0;
        ++status.revision;
    }

    discardUnsavedCopy (releasedClaim, unsavedCopy);
    releasedClaim.reset();
    thumbnail.clear();
    thumbnailCache.clear();
    dropPlaybackBuffer();
    rebuildCuePreviewNow();
    setStage (WorkflowState::Idle, textExportMidiHint());
}

void CuewrightAudioProcessor::clearSession()
{
    DebugLog::instance().append ("Session cleared");
    generationRequested = false;

    juce::String outputPath;
    std::shared_ptr<CueSlotClaim> claim;
    {
        const juce::ScopedLock sl (statusLock);
        claim = heldCueSlotClaimLocked();
        outputPath = status.outputWavPath;
    }

    resetSession();

    // Only the files of the slot this instance holds go (while it still holds it): a slot it does
    // not hold is another instance's, or one no instance can hold. A track of the older naming
    // has no slot.
    const auto output = juce::File::createFileWithoutCheckingPath (outputPath);
    const auto slot = claim != nullptr ? claim->number() : 0;
    const auto ownsOutput = isLegacyCueFile (output) || (slot > 0 && cueNumberOfFile (output) == slot);
    deleteSessionCueFiles (slot, ownsOutput ? output : juce::File());
}

//==============================================================================
void CuewrightAudioProcessor::importMidiFile (const juce::String& path, std::function<void (MidiImportResult)> callback)
{
    if (! callback)
        return;

    if (isGenerating())
    {
        callback (MidiImportResult { std::nullopt, textSpeechGeneratingImportLater() });
        return;
    }

    abortRecordPassForImport();

    // The result belongs to the window that asked: a window opened later never receives it.
    auto shared = lifetime;
    const auto window = lifetime->currentWindow();
    const auto sampleRate = hostSampleRate.load();

    const auto started = launchBackgroundJob ([shared, window, path, sampleRate, callback]
    {
        auto result = importMidiTimeline (path, sampleRate);
        ProcessorLifetime::postToWindow (shared, window, [callback, result = std::move (result)]() mutable { callback (std::move (result)); });
    });

    // The callback is always called once: a job that could not start reports the file unread.
    if (! started)
        callback (MidiImportResult { std::nullopt, textCannotReadMidiFile() });
}

juce::String CuewrightAudioProcessor::applyMidiImportResult (Timeline timeline, const juce::String& path)
{
    storeSessionTimeline (makeImportedSessionTimeline (std::move (timeline), juce::Time::currentTimeMillis()));
    setStage (WorkflowState::Recorded, textTimelineImportedFromMidi());

    // The log lines list every bar and every change: a long timeline's take longer to write than
    // the message thread may be held, so they are written from a job, from the stored snapshot.
    // The log keeps only its newest lines, and only those are added.
    const auto stored = getSessionTimeline();

    launchBackgroundJob ([stored, path]
    {
        const auto lines = midiImportLogLines (path, *stored);
        auto& log = DebugLog::instance();

        for (auto i = juce::jmax (0, lines.size() - DebugLog::maximumLines); i < lines.size(); ++i)
            log.append (lines[i], midiImportLogCategory);
    });

    if (stored->isValid())
        requestGeneration();

    return {};
}
