// What every control of the window does, and the results of the editor's background requests.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "cues/VoicePackInfo.h"
#include "engine/CuewrightAudioProcessor.h"
#include "support/UiLanguage.h"
#include "ui/StandardDialogs.h"
#include "ui/UpdateDialogs.h"

void CuewrightAudioProcessorEditor::onUseCustomStartBarClicked()
{
    // TODO: update and apply, or put the toggle back.
}

void CuewrightAudioProcessorEditor::onUseCustomEndBarClicked()
{
    // TODO: move the slider to the stored end bar or the last bar, update and apply, or put back.
}

void CuewrightAudioProcessorEditor::onReadingModeChanged()
{
    // TODO: setBarReadingMode and applyTheme, or select the stored mode again.
}

void CuewrightAudioProcessorEditor::onVoicePackChosen (SpeechVoicePack voicePack)
{
    // TODO: setSpeechVoicePack when an action may start.
    juce::ignoreUnused (voicePack);
}

void CuewrightAudioProcessorEditor::onAnnouncementLanguageChosen (AnnouncementLanguage language)
{
    // TODO: chooseAnnouncementLanguage when an action may start.
    juce::ignoreUnused (language);
}

void CuewrightAudioProcessorEditor::onClearClicked()
{
    // TODO: clearSession, repaintStatusArea, repaint of the waveform frame.
}

void CuewrightAudioProcessorEditor::onGenerateClicked()
{
    // TODO: apply the four controls, requestGeneration, note the run id, beginGeneratingDisplay.
}

void CuewrightAudioProcessorEditor::onMuteToggled()
{
    // TODO: setPreviewMuted with the toggle state.
}

juce::File CuewrightAudioProcessorEditor::cueFileForWaveform() const
{
    // TODO: the processor's getOutputWavPath as a file.
    return {};
}

void CuewrightAudioProcessorEditor::revealCueFile()
{
    // TODO: reveal the status's existing cue WAV in the file browser.
}

void CuewrightAudioProcessorEditor::onSwitchVoicePackRequested (SpeechVoicePack voicePack)
{
    // TODO: remember as pendingVoicePack and mark it selected in the settings panel.
    juce::ignoreUnused (voicePack);
}

void CuewrightAudioProcessorEditor::onSelectVoicePackRequested (SpeechVoicePack voicePack)
{
    // TODO: mark it selected in the settings panel.
    juce::ignoreUnused (voicePack);
}

void CuewrightAudioProcessorEditor::applyPendingVoicePack()
{
    // TODO: clear the selection and apply an installed, different voice when an action may start.
}

void CuewrightAudioProcessorEditor::onUpdateCheckResult (UpdateCheckResult result)
{
    // TODO: the offer once per editor, never for the skipped version.
    juce::ignoreUnused (result);
}

void CuewrightAudioProcessorEditor::startManualUpdateCheck()
{
    // TODO: busy overlay, then the manual check with the editor as parent.
}

void CuewrightAudioProcessorEditor::requestFeedbackSubmission (const juce::String& description)
{
    // TODO: busy overlay, then submitFeedbackReport with a SafePointer callback.
    juce::ignoreUnused (description);
}

void CuewrightAudioProcessorEditor::onFeedbackSubmitted (const FeedbackSubmitResult& result)
{
    // TODO: end the busy overlay and show the result's message.
    juce::ignoreUnused (result);
}
