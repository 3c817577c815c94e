// What every control of the window does, and the results of the editor's background requests.
//
// Every handler that changes a setting asks canStartAction first; when the processor may not take
// it, the control is put back to the stored value without a notification, so that it never shows
// a value the processor did not take.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "cues/VoicePackInfo.h"
#include "engine/CuewrightAudioProcessor.h"
#include "support/platform/FileRevealer.h"
#include "support/InterfaceLabels.h"
#include "support/UiLanguage.h"
#include "ui/StandardDialogs.h"
#include "ui/UpdateDialogs.h"

namespace
{
using SafeEditor = juce::Component::SafePointer<CuewrightAudioProcessorEditor>;

void setToggleQuietly (juce::Button& toggle, bool on)
{
    if (toggle.getToggleState() != on)
        toggle.setToggleState (on, juce::dontSendNotification);
}

int readingModeItem (BarReadingMode mode)
{
    return mode == BarReadingMode::tactical ? 2 : 1;
}
} // namespace

void CuewrightAudioProcessorEditor::onUseCustomStartBarClicked()
{
    if (processor.canStartAction())
    {
        updateCustomStartBarControls();
        applyCustomStartBar();
    }
    else
    {
        setToggleQuietly (useCustomStartBarToggle, processor.getStatus().settings.barOptions.useCustomStartBar);
    }
}

void CuewrightAudioProcessorEditor::onUseCustomEndBarClicked()
{
    const auto status = processor.getStatus();

    if (! processor.canStartAction())
    {
        setToggleQuietly (useCustomEndBarToggle, status.settings.barOptions.useCustomEndBar);
        return;
    }

    if (useCustomEndBarToggle.getToggleState())
    {
        // Switching the end bar on starts from the stored end bar, or from the timeline's last bar
        // when none was chosen yet.
        const auto storedEnd = status.settings.barOptions.customEndBar;

        if (storedEnd >= 2 && storedEnd != (juce::int32) customEndBarSlider.getValue())
            customEndBarSlider.setValue ((double) storedEnd, juce::dontSendNotification);
        else if (storedEnd < 2 && status.totalBars > 1)
            customEndBarSlider.setValue ((double) status.totalBars, juce::dontSendNotification);
    }

    updateCustomEndBarControls();
    applyCustomEndBar();
}

void CuewrightAudioProcessorEditor::onReadingModeChanged()
{
    if (processor.canStartAction())
    {
        const auto mode = readingModeBox.getSelectedId() == 2 ? BarReadingMode::tactical : BarReadingMode::standard;
        processor.setBarReadingMode (mode);
        applyTheme ((int) mode);
    }
    else
    {
        readingModeBox.setSelectedId (readingModeItem (processor.getStatus().settings.barReadingMode), juce::dontSendNotification);
    }
}

void CuewrightAudioProcessorEditor::onVoicePackChosen (SpeechVoicePack voicePack)
{
    // A refused choice changes nothing: the indicator keeps showing the stored voice.
    if (processor.canStartAction())
        processor.setSpeechVoicePack (voicePack);
}

void CuewrightAudioProcessorEditor::onAnnouncementLanguageChosen (AnnouncementLanguage language)
{
    if (processor.canStartAction())
        processor.chooseAnnouncementLanguage (language);
}

void CuewrightAudioProcessorEditor::onClearClicked()
{
    processor.clearSession();
    repaintStatusArea();

    if (waveformFrameArea.getWidth() > 0 && waveformFrameArea.getHeight() > 0)
        repaint (waveformFrameArea);
}

void CuewrightAudioProcessorEditor::onGenerateClicked()
{
    // The controls' current values are stored first, so the run renders what the window shows.
    applyAnnounceBarsToggle();
    applyPreviewToggles();
    applyCustomStartBar();
    applyCustomEndBar();

    processor.requestGeneration();
    lastGenerationRunId = processor.getGenerationRunId();
    beginGeneratingDisplay();

    // Refused before this processor's first run (a sample rate other than the timeline's, for
    // example), the request leaves nothing to wait for: the spinner shows its half second only,
    // instead of covering the window for good.
    if (lastGenerationRunId == 0)
        generationCompletionSeen = true;
}

void CuewrightAudioProcessorEditor::onMuteToggled()
{
    processor.setPreviewMuted (muteToggle.getToggleState());
}

juce::File CuewrightAudioProcessorEditor::cueFileForWaveform() const
{
    const auto path = processor.getOutputWavPath();
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void CuewrightAudioProcessorEditor::revealCueFile()
{
    const auto path = processor.getStatus().outputWavPath;

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    const juce::File file (path);

    // Through the platform layer, not File::revealToUser, which hands the path to a shell.
    if (file.existsAsFile())
        FileRevealer::reveal (file);
}

void CuewrightAudioProcessorEditor::onSwitchVoicePackRequested (SpeechVoicePack voicePack)
{
    // Applied when the Work page is shown again; a later double click replaces it. The catalogue
    // shows it as current from now on, as the user asked.
    pendingVoicePack = voicePack;
    settingsPanel.setSwitchedVoicePack (voicePack);
    settingsPanel.setSelectedVoicePack (voicePack);
}

void CuewrightAudioProcessorEditor::onSelectVoicePackRequested (SpeechVoicePack voicePack)
{
    settingsPanel.setSelectedVoicePack (voicePack);
}

void CuewrightAudioProcessorEditor::applyPendingVoicePack()
{
    if (! pendingVoicePack.has_value())
        return;

    const auto voice = *pendingVoicePack;
    pendingVoicePack.reset();
    settingsPanel.setSwitchedVoicePack (std::nullopt);
    settingsPanel.setSelectedVoicePack (std::nullopt);

    if (voice == processor.getStatus().settings.speechVoicePack || ! processor.canStartAction())
        return;

    // The speech pack has been read once the catalogue listed the voice; never wait for it here.
    const auto voicePacks = listVoicePacksIfLoaded();

    if (! voicePacks.has_value())
        return;

    for (const auto& info : *voicePacks)
    {
        if (info.voice == voice && info.installed)
        {
            processor.setSpeechVoicePack (voice);
            return;
        }
    }
}

void CuewrightAudioProcessorEditor::onUpdateCheckResult (UpdateCheckResult result)
{
    // One offer per window; the result's ok flag is not looked at.
    if (processor.isShuttingDown() || updateDialogShown || ! result.updateAvailable)
        return;

    // A manual check asked while this one ran shares its result and shows the offer itself.
    if (manualUpdateCheckRunning)
        return;

    // The user skipped exactly this release; a newer one is offered again.
    if (isSkippedVersion (processor.getUpdateChecker().getSkippedVersion(), result.latest.version))
        return;

    updateDialogShown = true;
    showUpdateAvailableDialog (this, palette, scale, &processor, result.latest);
}

void CuewrightAudioProcessorEditor::startManualUpdateCheck()
{
    showBusyOverlay();
    manualUpdateCheckRunning = true;

    const SafeEditor safeThis (this);

    auto onCheckFinished = [safeThis]
    {
        if (auto* editor = safeThis.getComponent())
        {
            editor->manualUpdateCheckRunning = false;
            editor->finishBusyOverlayThen ({});
        }
    };

    auto onUpdateAvailable = [safeThis] (const UpdateInfo& info)
    {
        if (auto* editor = safeThis.getComponent())
            showUpdateAvailableDialog (editor, editor->palette, editor->scale, &editor->processor, info);
    };

    // A manual check offers a skipped release too, and neither reads nor sets updateDialogShown.
    runManualUpdateCheck (this, &processor, palette, scale, std::move (onUpdateAvailable), std::move (onCheckFinished));
}

void CuewrightAudioProcessorEditor::requestFeedbackSubmission (const juce::String& description)
{
    showBusyOverlay();

    processor.submitFeedbackReport (description, [safeThis = SafeEditor (this)] (FeedbackSubmitResult result)
                                    {
                                        if (auto* editor = safeThis.getComponent())
                                            editor->onFeedbackSubmitted (result); });
}

void CuewrightAudioProcessorEditor::onFeedbackSubmitted (const FeedbackSubmitResult& result)
{
    // The dialog opens at once, success or not; the busy overlay may stay under it for the rest of
    // its 300 ms.
    finishBusyOverlayThen ({});
    showMessageDialog (this, palette, scale, textIssueFeedback(), result.message, textDismiss());
}
