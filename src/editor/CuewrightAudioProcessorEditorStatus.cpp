// The 66 ms status refresh, the texts of the window, the generating display and the busy overlay.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "editor/BusyOverlayFinish.h"
#include "editor/EditorLayoutHelpers.h"
#include "engine/CuewrightAudioProcessor.h"
#include "support/EngineTexts.h"
#include "ui/UiFonts.h"

void CuewrightAudioProcessorEditor::timerCallback()
{
    if (processor.isShuttingDown())
        return;

    // TODO: feed without a position, note the run id, animation tick, generating display end,
    // spinner phase, then refreshStatus.
}

void CuewrightAudioProcessorEditor::refreshStatus()
{
    // TODO: copy status and transport, then texts, theme, indicators, bar display, toggles,
    // overlay, enable states, custom bar controls, waveform, repaint of the display.
}

void CuewrightAudioProcessorEditor::applyTexts()
{
    // TODO: relocalise the processor's message, every text of the window and the settings panel,
    // then refreshStatus, resized and repaint.
}

void CuewrightAudioProcessorEditor::beginGeneratingDisplay()
{
    generatingDisplay = 1;
    generatingDisplayStart = juce::Time::getMillisecondCounter();
    generationCompletionSeen = false;
    spinnerPhase = 0.0f;
}

void CuewrightAudioProcessorEditor::noteGenerationRunId (juce::int32 runId)
{
    if (runId != 0 && runId != lastGenerationRunId)
    {
        lastGenerationRunId = runId;
        beginGeneratingDisplay();
    }
}

void CuewrightAudioProcessorEditor::showBusyOverlay()
{
    // TODO: count the request, show the overlay, post a refresh holding a SafePointer.
}

void CuewrightAudioProcessorEditor::finishBusyOverlayThen (std::function<void()> followUp)
{
    // TODO: wait out the 300 ms with a BusyOverlayFinish, then finishBusyOverlayNow.
    finishBusyOverlayNow (std::move (followUp));
}

void CuewrightAudioProcessorEditor::finishBusyOverlayNow (std::function<void()> followUp)
{
    // TODO: hide the overlay (unless the generating display holds it) and stop its timer.
    if (busyOverlayShown)
    {
        busyOverlayShown = false;

        if (followUp != nullptr && ! processor.isShuttingDown())
            followUp();
    }
    else if (followUp != nullptr)
    {
        followUp();
    }
}

void CuewrightAudioProcessorEditor::layoutBusyOverlay()
{
    // TODO: the overlay over the whole editor with the busy spinner area, its timer running.
}

juce::Rectangle<int> CuewrightAudioProcessorEditor::busySpinnerArea() const
{
    // TODO: the bar display's bounds on the Work page, else a box centred in the editor.
    return {};
}

bool CuewrightAudioProcessorEditor::isOverlayShowing() const
{
    return generatingDisplay != 0 || busyOverlayShown;
}

void CuewrightAudioProcessorEditor::placeHeaderToggle (const int& orientation, juce::Rectangle<int> header, int columnX, juce::Component& toggle)
{
    const auto cell = headerControlBounds (header, columnX, 68, orientation);
    const auto upright = orientation == 1;

    // 30 x 57 units upright, 62 x 28 lying
    const auto width = juce::roundToInt ((float) header.getWidth() / 512.0f * (upright ? 30.0f : 62.0f));
    const auto height = juce::roundToInt ((float) header.getHeight() / 98.0f * (upright ? 57.0f : 28.0f));
    toggle.setBounds (cell.getX() + cell.getWidth() / 2 - width / 2, cell.getY() + cell.getHeight() / 2 - height / 2, width, height);
}
