// The editor as a MIDI drop target, and the import flow: the replace question, the import notice
// and the join of the import result with the user's answer.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "editor/MidiImportResultDelivery.h"
#include "engine/CuewrightAudioProcessor.h"
#include "support/UserPreferences.h"
#include "ui/StandardDialogs.h"

bool CuewrightAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return canAcceptMidiDrop() && containsMidiFile (files);
}

void CuewrightAudioProcessorEditor::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    // TODO: show the drop overlay for an acceptable drag.
    juce::ignoreUnused (files, x, y);
}

void CuewrightAudioProcessorEditor::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // TODO: the drop overlay follows whether the drag is acceptable.
    juce::ignoreUnused (files, x, y);
}

void CuewrightAudioProcessorEditor::fileDragExit (const juce::StringArray& files)
{
    // TODO: hide the drop overlay.
    juce::ignoreUnused (files);
}

void CuewrightAudioProcessorEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    // TODO: hide the drop overlay; requestMidiImport with the first MIDI file.
    juce::ignoreUnused (files, x, y);
}

bool CuewrightAudioProcessorEditor::canAcceptMidiDrop() const
{
    // TODO: not on the Settings page, not while a spinner shows, not while generating.
    return false;
}

bool CuewrightAudioProcessorEditor::containsMidiFile (const juce::StringArray& files)
{
    return firstMidiFile (files).isNotEmpty();
}

juce::String CuewrightAudioProcessorEditor::firstMidiFile (const juce::StringArray& files)
{
    // TODO: the first existing file whose extension is ".mid" or ".midi" in any case.
    juce::ignoreUnused (files);
    return {};
}

void CuewrightAudioProcessorEditor::setMidiDropOverlayVisible (bool show)
{
    // TODO: palette, scale, bounds and front for show; hide otherwise.
    midiDragActive = show;
}

void CuewrightAudioProcessorEditor::requestMidiImport (const juce::String& path)
{
    // TODO: ask before replacing a stored timeline, then startMidiImport.
    juce::ignoreUnused (path);
}

void CuewrightAudioProcessorEditor::startMidiImport (const juce::String& path)
{
    // TODO: a new PendingMidiImport, the busy overlay, importMidiFile with a posted
    // MidiImportResultDelivery, then the notice or its acceptance.
    juce::ignoreUnused (path);
}

void CuewrightAudioProcessorEditor::showMidiImportNotice (juce::int32 requestId)
{
    // TODO: the confirm-with-option dialog; its answer -> onMidiImportNoticeResult.
    juce::ignoreUnused (requestId);
}

void CuewrightAudioProcessorEditor::onMidiImportNoticeResult (juce::int32 requestId, bool confirmed, bool optionTicked)
{
    // TODO: store the preference when ticked and accept, or cancel.
    juce::ignoreUnused (requestId, confirmed, optionTicked);
}

void CuewrightAudioProcessorEditor::acceptImportNotice (juce::int32 requestId)
{
    // TODO: mark the notice accepted and try the join.
    juce::ignoreUnused (requestId);
}

void CuewrightAudioProcessorEditor::cancelMidiImport (juce::int32 requestId)
{
    // TODO: drop the record, advance the counter, end the busy overlay.
    juce::ignoreUnused (requestId);
}

void CuewrightAudioProcessorEditor::storeMidiImportResult (juce::int32 requestId, MidiImportResult result)
{
    // TODO: keep the timeline or the error for the matching record, then try the join.
    juce::ignoreUnused (requestId, result);
}

void CuewrightAudioProcessorEditor::applyPendingMidiImportIfReady (juce::int32 requestId)
{
    // TODO: once both flags are set, move the record out and finish after the busy overlay.
    juce::ignoreUnused (requestId);
}

void CuewrightAudioProcessorEditor::finishMidiImport (PendingMidiImport record)
{
    // TODO: applyMidiImportResult and refresh, or the "MIDI Import" message.
    juce::ignoreUnused (record);
}
