// The window's two themes and what the editor paints itself: the body, frame and panels behind
// the children, and the golden rule, the state lamp or tag and the bar number over them.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "editor/EditorLayoutHelpers.h"
#include "editor/EditorThemeHelpers.h"
#include "engine/CuewrightAudioProcessor.h"
#include "ui/ComponentStyles.h"
#include "ui/PaintHelpers.h"
#include "ui/TextPaintHelpers.h"

void CuewrightAudioProcessorEditor::applyTheme (int mode)
{
    // TODO: the look-and-feel, settings panel, views and switch styles of the theme, then colours,
    // fonts, layout and repaint.
    themeMode = mode;
    palette = makeThemePalette (mode);
}

void CuewrightAudioProcessorEditor::applyLabelColours()
{
    // TODO: every label's text colour and the indicators' colours of the theme.
}

void CuewrightAudioProcessorEditor::updateReadingModeComboColours()
{
    // TODO: the selector's text colour (dimmed when disabled) on the box and its label.
}

void CuewrightAudioProcessorEditor::paint (juce::Graphics& g)
{
    // TODO: backdrop, screen, bezel, tab well; on the Work page the display, header, options,
    // primary button backdrop and waveform frame.
    g.fillAll (palette.background);
}

void CuewrightAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // TODO: golden rule, state display and the glowing bar number (not on the Settings page, under
    // the drop overlay or while a dialog is modal).
    juce::ignoreUnused (g);
}

void CuewrightAudioProcessorEditor::paintStateDisplay (juce::Graphics& g)
{
    // TODO: the Standard lamp or the Tactical tag of the state shown.
    juce::ignoreUnused (g);
}
