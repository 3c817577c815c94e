// Layout of the plug-in window, its pages and the helpers that keep the cue option controls and
// the processor's settings in step.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "cues/VoicePackInfo.h"
#include "editor/EditorLayoutHelpers.h"
#include "engine/CuewrightAudioProcessor.h"
#include "ui/ComponentStyles.h"
#include "ui/UiFonts.h"

void CuewrightAudioProcessorEditor::resized()
{
    scale = (float) getHeight() / 620.0f;
    // TODO: hand the scale on, applyFonts, then every rectangle of the window top to bottom
    // (titles, tabs, buttons, display, header, options, waveform, overlays).
}

void CuewrightAudioProcessorEditor::showPage (EditorPage newPage)
{
    // TODO: tabs, page visibility, settings refresh, drop overlay, pending voice pack, repaint.
    juce::ignoreUnused (newPage);
}

void CuewrightAudioProcessorEditor::setWorkPageVisible (bool visible)
{
    // TODO: the Work page's controls.
    juce::ignoreUnused (visible);
}

void CuewrightAudioProcessorEditor::layoutWorkOptions (juce::Rectangle<int> inner, juce::Rectangle<int>& rest, int available)
{
    // TODO: the options panel, the two custom bar groups and the generate button.
    juce::ignoreUnused (inner, rest, available);
}

void CuewrightAudioProcessorEditor::layoutCustomStartBarGroup (juce::Rectangle<int> group, int pad)
{
    // TODO: caption, switch and the bar-number row.
    juce::ignoreUnused (group, pad);
}

void CuewrightAudioProcessorEditor::layoutCustomEndBarGroup (juce::Rectangle<int> group, int pad)
{
    // TODO: caption, switch and the bar-number row.
    juce::ignoreUnused (group, pad);
}

void CuewrightAudioProcessorEditor::layoutBarNumberDisplay (juce::Rectangle<int> area, int top, int bottom)
{
    // TODO: fit barFontHeight (58..96) to "888", place barDisplayLabel, tell the overlay.
    juce::ignoreUnused (area, top, bottom);
}

void CuewrightAudioProcessorEditor::applyFonts()
{
    // TODO: every label's scaled font, each set only when it differs.
}

void CuewrightAudioProcessorEditor::setPlainLabel (juce::Label& label, const juce::String& text, float designHeight)
{
    // TODO: justification, "cwPlainLabel", scaled font, textSecondary.
    juce::ignoreUnused (designHeight);
    label.setText (text, juce::dontSendNotification);
}

void CuewrightAudioProcessorEditor::setReadoutHeading (juce::Label& label, const juce::String& text)
{
    // TODO: configureLabel (12, centred) and textMuted.
    label.setText (text, juce::dontSendNotification);
}

void CuewrightAudioProcessorEditor::repaintStatusArea()
{
    // TODO: the options panel (or generate button) grown by 18 units, 8 more at the bottom.
}

void CuewrightAudioProcessorEditor::updateCustomStartBarControls()
{
    // TODO: enable states and alphas of the start group.
}

void CuewrightAudioProcessorEditor::updateCustomEndBarControls()
{
    // TODO: enable states, slider range 1..totalBars and alphas of the end group.
}

void CuewrightAudioProcessorEditor::applyCustomStartBar()
{
    // TODO: setBarAnnouncementOptions with the start toggle and slider when an action may start.
}

void CuewrightAudioProcessorEditor::applyCustomEndBar()
{
    // TODO: setBarAnnouncementOptions with the end toggle and slider when an action may start.
}

void CuewrightAudioProcessorEditor::applyAnnounceBarsToggle()
{
    // TODO: store announceBars, or put the toggle back.
}

void CuewrightAudioProcessorEditor::applyPreviewToggles()
{
    // TODO: setPreviewCueOptions, or put both toggles back.
}
