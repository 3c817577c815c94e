// The editor as a MIDI drop target, and the import flow: the replace question, the import notice
// and the join of the import result with the user's answer.
//
// The file is read on the processor's background job while the notice is up. The result and the
// answer come in either order; the pending record's flags and its request number make the join
// independent of the order, and anything that belongs to an older number finds no record.
//
// A replace keeps the stored session (timeline, cue files, loaded track, saved state) until the new
// timeline is applied: a file that turns out bad or a cancelled notice leaves the song as it was.
//
// The user's answers are about the session of the moment they are asked. The host may replace it
// meanwhile (a project reopened, an undo restoring an older state, another sample rate): an import
// that outlives its session is abandoned with a message, never applied to a session the user was
// not asked about.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "editor/MidiImportResultDelivery.h"
#include "engine/CuewrightAudioProcessor.h"
#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/InterfaceLabels.h"
#include "support/UserPreferences.h"
#include "ui/StandardDialogs.h"

#include <memory>

namespace
{
using SafeEditor = juce::Component::SafePointer<CuewrightAudioProcessorEditor>;

/** ".mid" or ".midi" in any letter case, taken from the last "." of the file name. */
bool hasMidiExtension (const juce::String& path)
{
    const auto dot = path.lastIndexOfChar ('.');

    if (dot < 0 || dot < path.lastIndexOfChar (juce::File::getSeparatorChar()))
        return false;

    const auto extension = path.substring (dot).toLowerCase();
    return extension == ".mid" || extension == ".midi";
}

bool isExistingFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

bool CuewrightAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return canAcceptMidiDrop() && midiFileOfDrag (files).isNotEmpty();
}

void CuewrightAudioProcessorEditor::fileDragEnter (const juce::StringArray& files, int, int)
{
    if (canAcceptMidiDrop() && midiFileOfDrag (files).isNotEmpty())
        setMidiDropOverlayVisible (true);
}

void CuewrightAudioProcessorEditor::fileDragMove (const juce::StringArray& files, int, int)
{
    setMidiDropOverlayVisible (canAcceptMidiDrop() && midiFileOfDrag (files).isNotEmpty());
}

void CuewrightAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    forgetDraggedFiles();
    midiDragActive = false;

    if (midiDropOverlay.isVisible())
        midiDropOverlay.setVisible (false);
}

void CuewrightAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    midiDragActive = false;

    if (midiDropOverlay.isVisible())
        midiDropOverlay.setVisible (false);

    const auto path = canAcceptMidiDrop() ? midiFileOfDrag (files) : juce::String();
    forgetDraggedFiles();

    // Still there now that it is dropped.
    if (isExistingFile (path))
        requestMidiImport (path);
}

bool CuewrightAudioProcessorEditor::canAcceptMidiDrop() const
{
    if (page == EditorPage::settings || generatingDisplay != 0 || busyOverlayShown)
        return false;

    // A dialog over the window swallows the drop without telling the window, so the drop overlay
    // shown on the way in would stay and take every click once the dialog is gone.
    if (isCurrentlyBlockedByAnotherModalComponent())
        return false;

    return processor.getStatus().state != WorkflowState::Generating;
}

const juce::String& CuewrightAudioProcessorEditor::midiFileOfDrag (const juce::StringArray& files)
{
    // The framework hands every call of one drag the same list: its texts are shared, so telling
    // it from another compares pointers, not paths.
    if (! draggedFiles.examined || draggedFiles.files != files)
        draggedFiles = { files, firstMidiFile (files), true };

    return draggedFiles.firstMidiFile;
}

void CuewrightAudioProcessorEditor::forgetDraggedFiles()
{
    draggedFiles = {};
}

juce::String CuewrightAudioProcessorEditor::firstMidiFile (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (hasMidiExtension (path) && isExistingFile (path))
            return path;

    return {};
}

void CuewrightAudioProcessorEditor::setMidiDropOverlayVisible (bool show)
{
    midiDragActive = show;

    if (! show)
    {
        if (midiDropOverlay.isVisible())
            midiDropOverlay.setVisible (false);

        return;
    }

    midiDropOverlay.setThemePalette (palette);
    midiDropOverlay.setScale (juce::jmax (scale, 0.75f));
    midiDropOverlay.repaint();
    midiDropOverlay.setVisible (true);
    midiDropOverlay.setBounds (0, 0, getWidth(), getHeight());
    midiDropOverlay.toFront (false);
}

void CuewrightAudioProcessorEditor::requestMidiImport (const juce::String& path)
{
    if (! processor.getStatus().hasTimeline)
    {
        startMidiImport (path);
        return;
    }

    const auto askedAbout = processor.getSessionGeneration();

    showConfirmDialog (this,
                       palette,
                       scale,
                       textReplaceRecordingData(),
                       textReplaceTimelineQuestion(),
                       textImport(),
                       textCancel(),
                       [safeThis = SafeEditor (this), path, askedAbout] (bool confirmed)
                       {
                           auto* editor = safeThis.getComponent();

                           if (editor == nullptr || ! confirmed)
                               return;

                           // The timeline the user agreed to replace is no longer the stored one.
                           if (editor->processor.getSessionGeneration() != askedAbout)
                           {
                               editor->showMidiImportOvertaken();
                               return;
                           }

                           editor->startMidiImport (path, true);
                       });
}

void CuewrightAudioProcessorEditor::startMidiImport (const juce::String& path, bool replacesSession)
{
    const auto requestId = ++importRequestCounter;

    PendingMidiImport record;
    record.requestId = requestId;
    record.path = path;
    record.replacesSession = replacesSession;
    record.sessionGeneration = processor.getSessionGeneration();
    pendingImport = std::move (record);

    showBusyOverlay();

    // The result is posted once more, so that it is stored from a later message even when the
    // processor answers inside importMidiFile (it refuses while generating): the notice below is
    // always up first.
    processor.importMidiFile (path, [safeThis = SafeEditor (this), requestId] (MidiImportResult result)
                              {
                                  if (safeThis.getComponent() == nullptr)
                                      return;

                                  auto delivery = std::make_shared<MidiImportResultDelivery> (
                                      MidiImportResultDelivery { safeThis, requestId, std::move (result) });

                                  juce::MessageManager::callAsync ([delivery]
                                                                   {
                                                                       if (auto* editor = delivery->editor.getComponent())
                                                                           editor->storeMidiImportResult (delivery->requestId, std::move (delivery->result)); }); });

    if (UserPreferences::instance().getSuppressMidiTimelineImportWarning())
    {
        if (pendingImport.has_value() && pendingImport->requestId == requestId)
            pendingImport->noticeAccepted = true;

        applyPendingMidiImportIfReady (requestId);
    }
    else
    {
        showMidiImportNotice (requestId);
    }
}

void CuewrightAudioProcessorEditor::showMidiImportNotice (juce::int32 requestId)
{
    showConfirmWithOptionDialog (this,
                                 palette,
                                 scale,
                                 textMidiImportNotice(),
                                 textMidiImportNoticeBody(),
                                 textContinueImport(),
                                 textCancel(),
                                 textDontShowAgainOnImport(),
                                 [safeThis = SafeEditor (this), requestId] (bool confirmed, bool optionTicked)
                                 {
                                     if (auto* editor = safeThis.getComponent())
                                         editor->onMidiImportNoticeResult (requestId, confirmed, optionTicked);
                                 });
}

void CuewrightAudioProcessorEditor::onMidiImportNoticeResult (juce::int32 requestId, bool confirmed, bool optionTicked)
{
    if (! confirmed)
    {
        cancelMidiImport (requestId);
        return;
    }

    // Only ever switched on here; nothing in the window switches it off again.
    if (optionTicked)
        UserPreferences::instance().setSuppressMidiTimelineImportWarning();

    acceptImportNotice (requestId);
}

void CuewrightAudioProcessorEditor::acceptImportNotice (juce::int32 requestId)
{
    if (! pendingImport.has_value() || pendingImport->requestId != requestId || pendingImport->cancelled)
        return;

    pendingImport->noticeAccepted = true;
    applyPendingMidiImportIfReady (requestId);
}

void CuewrightAudioProcessorEditor::cancelMidiImport (juce::int32 requestId)
{
    if (pendingImport.has_value() && pendingImport->requestId == requestId)
    {
        pendingImport->cancelled = true;
        pendingImport.reset();
    }

    // Nothing of the older number can match again.
    ++importRequestCounter;
    finishBusyOverlayThen ({});
}

void CuewrightAudioProcessorEditor::storeMidiImportResult (juce::int32 requestId, MidiImportResult result)
{
    if (! pendingImport.has_value() || pendingImport->requestId != requestId || pendingImport->cancelled)
        return;

    pendingImport->resultReady = true;

    if (result.timeline.has_value())
        pendingImport->timeline = std::move (result.timeline);
    else
        pendingImport->error = result.error;

    applyPendingMidiImportIfReady (requestId);
}

void CuewrightAudioProcessorEditor::applyPendingMidiImportIfReady (juce::int32 requestId)
{
    if (! pendingImport.has_value() || pendingImport->requestId != requestId || pendingImport->cancelled
        || ! pendingImport->resultReady || ! pendingImport->noticeAccepted)
        return;

    // Shared, so the follow-up does not copy a long timeline each time it is copied itself.
    auto record = std::make_shared<PendingMidiImport> (std::move (*pendingImport));
    pendingImport.reset();

    finishBusyOverlayThen ([safeThis = SafeEditor (this), record]
                           {
                               if (auto* editor = safeThis.getComponent())
                                   editor->finishMidiImport (std::move (*record)); });
}

void CuewrightAudioProcessorEditor::finishMidiImport (PendingMidiImport record)
{
    if (processor.isShuttingDown())
        return;

    if (record.error.isEmpty() && record.timeline.has_value())
    {
        // Restored, cleared or re-rated since the user was asked (and the file was read at the old
        // rate): nothing of it is touched.
        if (processor.getSessionGeneration() != record.sessionGeneration)
        {
            showMidiImportOvertaken();
            return;
        }

        // The old session and its cue files go only now, for a timeline that replaces them.
        if (record.replacesSession)
            processor.clearSession();

        processor.applyMidiImportResult (std::move (*record.timeline), record.path);
        refreshStatus();
        repaintStatusArea();

        if (waveformFrameArea.getWidth() > 0 && waveformFrameArea.getHeight() > 0)
            repaint (waveformFrameArea);

        return;
    }

    // The stored session is left as it is.
    showMessageDialog (this,
                       palette,
                       scale,
                       textMidiImport(),
                       record.error.isNotEmpty() ? record.error : textImportedTimelineInvalid(),
                       textDismiss());
}

void CuewrightAudioProcessorEditor::showMidiImportOvertaken()
{
    DebugLog::instance().append ("MIDI import abandoned: the session changed while it waited", midiImportLogCategory);
    showMessageDialog (this, palette, scale, textMidiImport(), textMidiImportOvertaken(), textDismiss());
}
