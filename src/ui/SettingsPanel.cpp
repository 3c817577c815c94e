#include "ui/SettingsPanel.h"

#include "engine/CuewrightAudioProcessor.h"
#include "ui/ComponentStyles.h"
#include "ui/Logo.h"
#include "ui/PaintHelpers.h"
#include "ui/StandardDialogs.h"
#include "ui/TextPaintHelpers.h"
#include "ui/UiFonts.h"

SettingsPanel::SettingsPanel (CuewrightAudioProcessor& processorToShow)
    : processor (&processorToShow)
{
    // TODO: build the controls in member order (texts, styles, table columns and models), the
    // catalogue's forwarding functions, then dimReportIssueLabel, updateReportIssueVisibility,
    // dimDebugLogLabel and updateDebugLogVisibility.
}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::refreshFromProcessor()
{
    // TODO: information lines, hint, catalogue rows and the cue preview rows when their revision
    // changed.
}

void SettingsPanel::applyTexts()
{
    // TODO: headings, button texts, hints, placeholder and column names.
}

void SettingsPanel::setUiScale (float s)
{
    uiScale = juce::jmax (s, 0.75f);
    // TODO: table row heights, catalogue palette and scale, applyUiScale, resized.
}

void SettingsPanel::applyUiScale()
{
    // TODO: label and editor fonts at uiScale.
}

void SettingsPanel::setThemePalette (int mode)
{
    palette = makeThemePalette (mode);
    // TODO: label and editor colours, applyUiScale, catalogue, resized, repaint.
}

void SettingsPanel::applyLookAndFeel (juce::LookAndFeel* lookAndFeelToUse)
{
    if (&getLookAndFeel() != lookAndFeelToUse)
        setLookAndFeel (lookAndFeelToUse);

    for (auto* child : content.getChildren())
        if (&child->getLookAndFeel() != lookAndFeelToUse)
            child->setLookAndFeel (lookAndFeelToUse);
}

void SettingsPanel::setSelectedVoicePack (std::optional<SpeechVoicePack> voice)
{
    selectedVoicePack = voice;
    // TODO: update the catalogue rows with the current voice and repaint the table.
}

void SettingsPanel::setOnCheckForUpdates (std::function<void()> function)
{
    onCheckForUpdates = std::move (function);
}

void SettingsPanel::setOnSubmitReport (std::function<void (const juce::String& description)> function)
{
    onSubmitReport = std::move (function);
}

void SettingsPanel::setOnSwitchVoicePack (std::function<void (SpeechVoicePack)> function)
{
    onSwitchVoicePack = std::move (function);
    catalogue.setOnSwitchVoicePack (onSwitchVoicePack);
}

void SettingsPanel::setOnSelectVoicePack (std::function<void (SpeechVoicePack)> function)
{
    onSelectVoicePack = std::move (function);
    catalogue.setOnSelectVoicePack (onSelectVoicePack);
}

//==============================================================================
void SettingsPanel::mouseMove (const juce::MouseEvent& event)
{
    // TODO: pointing-hand cursor over the logo.
    juce::ignoreUnused (event);
}

void SettingsPanel::mouseExit (const juce::MouseEvent& event)
{
    // TODO: normal cursor.
    juce::ignoreUnused (event);
}

void SettingsPanel::mouseDown (const juce::MouseEvent& event)
{
    // TODO: a press on the logo opens the maker's web site.
    juce::ignoreUnused (event);
}

void SettingsPanel::paint (juce::Graphics& g)
{
    // TODO: screen background, footer notice, logo.
    juce::ignoreUnused (g);
}

void SettingsPanel::resized()
{
    // TODO: footer and logo bounds, viewport, content height from layoutContent.
}

int SettingsPanel::layoutContent (int x, int y, int width, int height)
{
    // TODO: the four sections top to bottom.
    juce::ignoreUnused (x, y, width, height);
    return 0;
}

//==============================================================================
int SettingsPanel::getNumRows()
{
    return (int) previewRows.size();
}

void SettingsPanel::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected)
{
    // TODO: alternating row fills and the bottom divider.
    juce::ignoreUnused (g, rowNumber, width, height, rowIsSelected);
}

void SettingsPanel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected)
{
    // TODO: bar, summary and cue text of the row.
    juce::ignoreUnused (g, rowNumber, columnId, width, height, rowIsSelected);
}

//==============================================================================
void SettingsPanel::onReportIssueToggleClicked()
{
    // TODO: reportIssueEnabled from the toggle, dim, visibility, resized.
}

void SettingsPanel::onDebugLogToggleClicked()
{
    // TODO: debugLogEnabled from the toggle, dim, visibility, resized.
}

void SettingsPanel::dimReportIssueLabel()
{
    // TODO: heading alpha 1.0 when ticked, else 0.45.
}

void SettingsPanel::updateReportIssueVisibility()
{
    // TODO: hint, editor and send button visible exactly when reportIssueEnabled.
}

void SettingsPanel::dimDebugLogLabel()
{
    // TODO: heading alpha 1.0 when ticked, else 0.45.
}

void SettingsPanel::updateDebugLogVisibility()
{
    // TODO: the preview table or the placeholder while debugLogEnabled.
}

void SettingsPanel::confirmReportIssue()
{
    // TODO: the empty-description message, or the confirm dialog with the preview, then
    // onSubmitReport.
}

//==============================================================================
void setSettingsSectionTitle (juce::Label& label, const juce::String& text)
{
    // TODO: justification, font and colour.
    label.setText (text, juce::dontSendNotification);
}

void styleSettingsInfoLabel (juce::Label& label)
{
    // TODO: justification, font and colour.
    juce::ignoreUnused (label);
}

void styleSettingsHintLabel (juce::Label& label)
{
    // TODO: justification, font and colour.
    juce::ignoreUnused (label);
}
