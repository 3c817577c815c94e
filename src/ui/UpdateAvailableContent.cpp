/*
 * Builds the body of the update-offer dialog: a read-only, scrolling text editor holding the offer
 * text above a row of three buttons (skip this version, later, download now). Each button reports
 * its UpdateChoice as an int through onChoice; the content does nothing else with the choice.
 * paint draws the dialog panel and then the title over it, and resized places the editor between
 * the title band and the button row using the dialog units of the stored scale.
 */
#include "ui/UpdateAvailableContent.h"

#include "support/InterfaceLabels.h"
#include "ui/DialogHelpers.h"
#include "ui/DialogUnits.h"
#include "ui/UiFonts.h"

namespace
{
    // The notes keep one size at every scale.
    constexpr float notesFontHeight = 12.5f;
} // namespace

UpdateAvailableContent::UpdateAvailableContent (const ThemePalette& paletteToUse, float s, const juce::String& offerTextToShow, std::function<void (int)> onChoiceFunction)
    : palette (paletteToUse), scale (s), offerText (offerTextToShow), onChoice (std::move (onChoiceFunction))
{
    applyDialogLook (palette);

    messageEditor.setMultiLine (true, true);
    messageEditor.setReadOnly (true);
    messageEditor.setScrollbarsShown (true);
    messageEditor.setCaretVisible (false);
    messageEditor.setColour (juce::TextEditor::backgroundColourId, palette.well);
    messageEditor.setColour (juce::TextEditor::textColourId, palette.textSecondary);
    messageEditor.setColour (juce::TextEditor::outlineColourId, palette.divider.withAlpha ((juce::uint8) 0x8c));
    messageEditor.setIndents (10, 8);

    // setFont only shapes text added afterwards, so the font is applied again to the whole text
    // once setText has run.
    const juce::Font font (makeUiFont (notesFontHeight, UiFontStyle::regular));
    messageEditor.setFont (font);
    messageEditor.setText (offerText, false);
    messageEditor.applyFontToAllText (font);
    addAndMakeVisible (messageEditor);

    // Each click calls a copy: choosing may delete this content while the function runs.
    const auto choose = [this] (UpdateChoice choice)
    {
        // An empty onChoice makes the click do nothing.
        if (auto choiceFunction = onChoice)
            choiceFunction ((int) choice);
    };

    skipButton.setButtonText (textSkipThisVersion());
    skipButton.onClick = [choose] { choose (UpdateChoice::skipVersion); };
    styleDialogButton (skipButton, palette, false);

    laterButton.setButtonText (textLater());
    laterButton.onClick = [choose] { choose (UpdateChoice::later); };
    styleDialogButton (laterButton, palette, false);

    downloadButton.setButtonText (textDownloadNow());
    downloadButton.onClick = [choose] { choose (UpdateChoice::download); };
    styleDialogButton (downloadButton, palette, true);

    for (auto* button : { &skipButton, &laterButton, &downloadButton })
        addAndMakeVisible (button);

    // The notes come last: focused, the arrow keys scroll them.
    setKeyboardControls ({ &skipButton, &laterButton, &downloadButton, &messageEditor }, downloadButton);
}

UpdateAvailableContent::~UpdateAvailableContent() = default;

void UpdateAvailableContent::paint (juce::Graphics& g)
{
    drawDialogPanel (g, getLocalBounds().toFloat(), palette, scale);
    drawUpdateDialogTitle (g, getLocalBounds().toFloat(), palette, scale);
}

void UpdateAvailableContent::resized()
{
    const auto u = DialogUnits::forScale (scale);
    const auto w = getWidth();
    const auto h = getHeight();

    // Each subtraction is clamped so nothing goes negative in a small dialog: with, say, h 300,
    // margin 16, gap 8, title 24, button 28 and padding 16, top is 48 and the editor is
    // 300−48−52=200 high.
    const auto top = juce::jmin (h, u.margin + u.gap + u.title);
    messageEditor.setBounds (u.margin,
                             top,
                             juce::jmax (w - 2 * u.margin, 0),
                             juce::jmax (h - top - juce::jmin (h - top, u.gap + u.button + u.padding), 0));
    // Runs after setBounds, so it works from the editor's new width on every resize.
    setTextBrokenForEditor (messageEditor, offerText, true);

    const auto bottom = h - juce::jmin (h, u.padding);
    const auto rowTop = bottom - juce::jmin (bottom, u.button);
    const auto gap = juce::roundToInt (8.0f * scale);
    // Three equal widths from the row less two gaps, rounded down: w 400, margin 16 and gap 8 give
    // (368−16)/3=117, leaving 1 pixel unused at the right end.
    const auto buttonWidth = juce::jmax ((juce::jmax (w - 2 * u.margin, 0) - 2 * gap) / 3, 0);

    skipButton.setBounds (u.margin, rowTop, buttonWidth, u.button);
    laterButton.setBounds (u.margin + buttonWidth + gap, rowTop, buttonWidth, u.button);
    downloadButton.setBounds (u.margin + 2 * buttonWidth + 2 * gap, rowTop, buttonWidth, u.button);
}

void drawUpdateDialogTitle (juce::Graphics& g, juce::Rectangle<float> bounds, const ThemePalette& palette, float s)
{
    const auto u = DialogUnits::forScale (s);
    const auto width = juce::roundToInt (bounds.getWidth());

    // Semibold at 0.92 of the title unit, in a box 4 s taller than that unit, on one line with
    // top-left justification.
    g.setFont (makeUiFont ((float) u.title * 0.92f, UiFontStyle::semibold));
    g.setColour (palette.text);
    g.drawFittedText (textUpdateAvailable(),
                      u.margin,
                      u.margin,
                      width - 2 * u.margin,
                      u.title + juce::roundToInt (4.0f * s),
                      juce::Justification::topLeft,
                      1,
                      0.0f);
}
