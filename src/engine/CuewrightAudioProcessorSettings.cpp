// The workflow state, the cue settings and the service requests of the processor: what the
// editor and the settings page ask of it.

#include "engine/CuewrightAudioProcessor.h"

#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/FeedbackReport.h"
#include "support/ProductInfo.h"
#include "support/UiLanguage.h"

namespace
{
    juce::String recordedMessageFor (const juce::String& oldMessage)
    {
        // Looked for first: it names the "Generate Cues" button too, and would otherwise become
        // the settings message.
        if (isClickGenerateCuesText (oldMessage))
            return textClickGenerateCues();

        const auto containsAny = [&oldMessage] (std::initializer_list<const char*> phrases)
        {
            for (const auto* phrase : phrases)
                if (oldMessage.contains (juce::String::fromUTF8 (phrase)))
                    return true;

            return false;
        };

        if (containsAny ({ "Generate Speech", "Generate Cues", "Settings updated", "生成语音", "生成报号", "设置已更新" }))
            return textSettingsUpdated();

        if (containsAny ({ "MIDI", "导入" }))
            return textTimelineImportedFromMidi();

        if (containsAny ({ "Loaded", "加载" }))
            return textLoadedRecordingFromProject();

        return textClickGenerateCues();
    }
} // namespace

//==============================================================================
void CuewrightAudioProcessor::setStage (WorkflowState state, const juce::String& message)
{
    const juce::ScopedLock sl (statusLock);
    const auto changed = status.state != state || status.stateMessage != message;
    status.state = state;
    status.stateMessage = message;

    if (changed)
        DebugLog::instance().append (workflowStateName (state) + ": " + message, "state");
}

void CuewrightAudioProcessor::relocalizeStateMessage()
{
    const juce::ScopedLock sl (statusLock);

    switch (status.state)
    {
        case WorkflowState::Idle:            status.stateMessage = textExportMidiHint(); break;
        case WorkflowState::RecordingArmed:  status.stateMessage = textPlayStartToFinish(); break;
        case WorkflowState::RecordingActive: status.stateMessage = textRecording(); break;
        case WorkflowState::Recorded:        status.stateMessage = recordedMessageFor (status.stateMessage); break;
        case WorkflowState::Generating:      status.stateMessage = textGeneratingSpeech(); break;
        case WorkflowState::Ready:           status.stateMessage = textGenerationComplete(); break;
        case WorkflowState::Error:           status.stateMessage = translateStatusMessage (status.stateMessage); break;
    }
}

juce::String CuewrightAudioProcessor::sampleRateMismatchMessage() const
{
    // Only a Steinberg host runs a record pass; elsewhere the timeline came from a MIDI file, and
    // importing it again lays its bars out at the engine's rate.
    return hostAllowsRecordPass (hostKind) ? textSampleRateDiffers() : textSampleRateDiffersImportAgain();
}

void CuewrightAudioProcessor::followEngineSampleRate()
{
    // Playback stays silent while the engine runs at another rate than the track was made for
    // (playRenderedCues): the status says so instead of offering the track, and offers it again
    // once the rates match.
    const auto timeline = getSessionTimeline();

    if (! timeline->isValid())
        return;

    const auto engineRate = hostSampleRate.load();
    const auto differs = engineRate > 0.0 && std::abs (engineRate - timeline->sampleRate) > 1.0;

    const juce::ScopedLock sl (statusLock);

    if (differs && status.state == WorkflowState::Ready)
    {
        setStage (WorkflowState::Error, sampleRateMismatchMessage());
    }
    else if (! differs && status.state == WorkflowState::Error && status.outputWavPath.isNotEmpty()
             && translateStatusMessage (status.stateMessage) == sampleRateMismatchMessage())
    {
        // The track was kept through the mismatch (or a refused generation): it plays again.
        status.state = WorkflowState::Ready;
        status.stateMessage = textGenerationComplete();
    }
}

ProcessorStatus CuewrightAudioProcessor::getStatus() const
{
    const juce::ScopedLock sl (statusLock);
    return status;
}

juce::String CuewrightAudioProcessor::getOutputWavPath() const
{
    const juce::ScopedLock sl (statusLock);
    return status.outputWavPath;
}

bool CuewrightAudioProcessor::isGenerating() const
{
    const juce::ScopedLock sl (statusLock);
    return status.state == WorkflowState::Generating;
}

bool CuewrightAudioProcessor::canStartAction() const
{
    return ! isGenerating() && ! requestInFlight.load();
}

//==============================================================================
template <typename Value>
bool CuewrightAudioProcessor::storeSetting (Value CueSettings::*field, Value value)
{
    const juce::ScopedLock sl (statusLock);

    if (status.state == WorkflowState::Generating || cueSettings.*field == value)
        return false;

    cueSettings.*field = value;
    publishSettingsLocked();
    return true;
}

void CuewrightAudioProcessor::publishSettingsLocked()
{
    status.settings = cueSettings;
    audioBarOptions = AudioBarOptions { cueSettings.barOptions.useCustomStartBar, cueSettings.barOptions.customStartBar };
}

void CuewrightAudioProcessor::regenerateAfterSettingChange()
{
    invalidateRenderedCues();

    if (getSessionTimeline()->isValid())
        requestGeneration();

    if (! isGenerating())
        requestCuePreviewRebuild();
}

void CuewrightAudioProcessor::setBarReadingMode (BarReadingMode mode)
{
    if (storeSetting (&CueSettings::barReadingMode, mode))
        regenerateAfterSettingChange();
}

void CuewrightAudioProcessor::setAnnouncementLanguage (AnnouncementLanguage language)
{
    if (storeSetting (&CueSettings::announcementLanguage, language))
        regenerateAfterSettingChange();
}

void CuewrightAudioProcessor::setSpeechVoicePack (SpeechVoicePack pack)
{
    if (! storeSetting (&CueSettings::speechVoicePack, pack))
        return;

    invalidateRenderedCues();

    if (getSessionTimeline()->isValid())
        requestGeneration();
}

void CuewrightAudioProcessor::setPreviewCueOptions (PreviewCueOptions options)
{
    if (! storeSetting (&CueSettings::previewOptions, options))
        return;

    invalidateRenderedCues();
    requestCuePreviewRebuild();
}

void CuewrightAudioProcessor::setBarAnnouncementOptions (BarAnnouncementOptions options)
{
    if (isGenerating())
        return;

    if (! storeSetting (&CueSettings::barOptions, normaliseBarAnnouncementOptions (options)))
        return;

    invalidateRenderedCues();
    requestCuePreviewRebuild();
}

BarAnnouncementOptions CuewrightAudioProcessor::normaliseBarAnnouncementOptions (BarAnnouncementOptions options) const
{
    return normaliseBarOptionsFor (options, *getSessionTimeline());
}

BarAnnouncementOptions CuewrightAudioProcessor::normaliseBarOptionsFor (BarAnnouncementOptions options, const Timeline& timeline)
{
    // What is kept is what the window shows and the cues speak: the window's bar fields start at
    // bar 1 and, with a timeline, end at its last bar. A start of 0 would have bar 1 spoken as "2"
    // while the window shows 1; one past the last bar would silence every bar.
    const auto lastBar = timeline.isValid() ? juce::jmax (1, timeline.totalBars) : 9999;
    options.customStartBar = juce::jlimit (1, lastBar, options.customStartBar);

    if (options.useCustomEndBar)
    {
        const auto limit = timeline.isValid() ? timeline.totalBars : 1;
        options.customEndBar = options.customEndBar <= 0 ? 1 : juce::jmin (options.customEndBar, limit);
    }
    else
    {
        options.customEndBar = juce::jlimit (1, lastBar, options.customEndBar);
    }

    if (options.useCustomStartBar && options.useCustomEndBar && options.customEndBar < options.customStartBar)
        options.customEndBar = options.customStartBar;

    return options;
}

void CuewrightAudioProcessor::chooseAnnouncementLanguage (AnnouncementLanguage language)
{
    announcementLanguageOverride = (language == AnnouncementLanguage::english) != isEnglishUi();
    setAnnouncementLanguage (language);
}

void CuewrightAudioProcessor::followUiLanguage()
{
    if (! announcementLanguageOverride)
        setAnnouncementLanguage (isEnglishUi() ? AnnouncementLanguage::english : AnnouncementLanguage::chinese);
}

void CuewrightAudioProcessor::setPreviewMuted (bool shouldBeMuted)
{
    previewMuted.exchange (shouldBeMuted);

    const juce::ScopedLock sl (statusLock);
    status.previewMuted = shouldBeMuted;
}

//==============================================================================
void CuewrightAudioProcessor::requestUpdateCheck (std::function<void (UpdateCheckResult)> callback)
{
    if (! callback)
        return;

    // The result belongs to the window that asked: a window opened later never receives it.
    updateChecker.startCheck (ProductInfo::version,
                              std::move (callback),
                              [shared = lifetime, window = lifetime->currentWindow()]
                              { return shared->isAlive() && shared->currentWindow() == window; });
}

void CuewrightAudioProcessor::submitFeedbackReport (const juce::String& description, std::function<void (FeedbackSubmitResult)> callback)
{
    if (! callback)
        return;

    auto diagnostics = collectDiagnostics();
    auto logText = DebugLog::instance().getText();
    requestInFlight = true;

    // The job works on copies and reaches the processor only through the posted continuation,
    // which runs on the message thread while the window that asked is still open.
    auto shared = lifetime;
    const auto window = lifetime->currentWindow();
    const auto started = launchBackgroundJob ([this, shared, window, description, diagnostics = std::move (diagnostics),
                                               logText = std::move (logText), callback]() mutable
    {
        // The summary lists every change of the timeline; it is made here, for the report, rather
        // than on the message thread whenever a timeline is stored.
        diagnostics.status.timelineSummary = diagnostics.timeline.summaryText();
        auto prepared = prepareFeedbackReport (description, diagnostics, logText);

        ProcessorLifetime::postToWindow (shared, window, [this, shared, window, description, prepared, callback]
        {
            // The mail client is started without waiting for it; the window that asked may be
            // closed, or the processor gone, by the time its answer comes.
            runFeedbackSubmission (description, prepared.report, prepared.reportFile, [this, shared, window, callback] (FeedbackSubmitResult result)
            {
                if (! shared->isAlive() || shared->currentWindow() != window)
                    return;

                requestInFlight = false;
                callback (std::move (result));
            });
        });
    });

    if (! started)
    {
        requestInFlight = false;
        callback ({ false, textCannotWriteLogFile() });
    }
}

DiagnosticsSnapshot CuewrightAudioProcessor::collectDiagnostics() const
{
    DiagnosticsSnapshot snapshot;
    snapshot.version = ProductInfo::version;
    snapshot.recordBuild = ProductInfo::buildId;

    const juce::PluginHostType host;
    snapshot.hostDescription = host.type == juce::PluginHostType::UnknownHost ? juce::String ("Unknown")
                                                                              : juce::String (host.getHostDescription());
    snapshot.osText = juce::SystemStats::getOperatingSystemName();
    snapshot.engineSampleRate = hostSampleRate.load();
    snapshot.status = getStatus();
    snapshot.timeline = *getSessionTimeline();

    const auto transport = getTransportDisplay();
    snapshot.bpmText = transport.bpmText;
    snapshot.timeSigText = transport.timeSigText;
    snapshot.displayBar = transport.displayBar;
    return snapshot;
}

SettingsPanelInfo CuewrightAudioProcessor::getSettingsPanelInfo() const
{
    SettingsPanelInfo info;
    info.processorSampleRate = hostSampleRate.load();

    const auto timeline = getSessionTimeline();
    info.timelineSampleRate = timeline->isValid() ? timeline->sampleRate : 0.0;
    info.hasTimeline = timeline->isValid();
    info.timelineTable = timeline->isValid() ? timeline->tableText() : juce::String();
    info.version = ProductInfo::version;

    {
        const juce::ScopedLock sl (statusLock);
        info.speechVoicePack = static_cast<juce::int32> (cueSettings.speechVoicePack);
    }

    const juce::ScopedLock sl (cuePreviewLock);
    info.rows = cuePreviewRows;
    info.previewRevision = previewRevision;
    return info;
}
