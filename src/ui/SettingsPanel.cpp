// The "Settings" page: the voice-pack catalogue, the information band with "Software Update", the
// issue-report form and the debug log's cue text preview in one scrolling column, with the footer
// notice and the logo under it.

#include "ui/SettingsPanel.h"

#include "engine/CuewrightAudioProcessor.h"
#include "support/EngineTexts.h"
#include "support/FeedbackReport.h"
#include "support/InterfaceLabels.h"
#include "support/JuceCompat.h"
#include "support/platform/LinkOpener.h"
#include "support/ProductInfo.h"
#include "ui/ComponentStyles.h"
#include "ui/KeyboardNavigation.h"
#include "ui/Logo.h"
#include "ui/PaintHelpers.h"
#include "ui/StandardDialogs.h"
#include "ui/TextPaintHelpers.h"
#include "ui/UiFonts.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int voiceNameColumn = 11;
constexpr int voiceStatusColumn = 12;
constexpr int barColumn = 1;
constexpr int recordedColumn = 2;
constexpr int cueTextColumn = 3;

// The column is laid out without a height limit: the cue preview of a long project (22 units a
// bar, 10,000 bars and more) must never be cut short, so every row stays reachable.
constexpr int unlimitedHeight = std::numeric_limits<int>::max() / 4;

/** R (x): the design value at the scale, rounded half away from zero. */
int scaled (float value, float s)
{
    return (int) std::lround (value * s);
}

juce::Font uiFont (float height)
{
    return juce::Font (makeUiFont (height));
}

void setFontIfDifferent (juce::Label& label, const juce::Font& font)
{
    if (label.getFont() != font)
    {
        label.setFont (font);
        label.repaint();
    }
}

void styleLabel (juce::Label& label, float fontHeight, juce::Colour colour)
{
    if (label.getJustificationType() != juce::Justification::centredLeft)
    {
        label.setJustificationType (juce::Justification::centredLeft);
        label.repaint();
    }

    setFontIfDifferent (label, uiFont (fontHeight));
    label.setColour (juce::Label::textColourId, colour);
}

/** The one-line notice centred in the footer. */
juce::String footerNotice()
{
    return pickText ("Cuewright · 为排练与录音播报小节号", "Cuewright · spoken bar cues for rehearsal and recording");
}

/** A checkbox's heading keeps its full colour whether the box is ticked or not: dimmed to 0.45 it
    read at about 2.2:1 against the page and looked disabled; the box itself shows the state. */
float checkboxHeadingAlpha (bool /*ticked*/)
{
    return 1.0f;
}

/** The widest text the voice-pack status column shows in this language, in the hovered (semibold)
    font, plus the cell's insets. */
int statusColumnWidthNeeded (float scale)
{
    const juce::Font font (makeUiFont (12.0f * scale, UiFontStyle::semibold));
    const juce::String separator (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    auto widest = 0.0f;

    for (const auto& text : { textNotInstalled(), textInstalled() + separator + textCurrent(), textInstalled() + separator + textSelected() })
        widest = juce::jmax (widest, cw::compat::stringWidth (font, text));

    return (int) std::ceil (widest) + 8 + 2;
}

/** A button wide enough for its text on one line between its round ends (a pill's ends are half
    its height each), with a little air. */
int buttonWidthForText (const juce::String& text, float fontHeight, int height)
{
    return (int) std::ceil (cw::compat::stringWidth (juce::Font (makeUiFont (fontHeight)), text)) + height + 4;
}

bool sameRows (const std::vector<VoicePackInfo>& a, const std::vector<VoicePackInfo>& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const VoicePackInfo& x, const VoicePackInfo& y)
                       { return x.voice == y.voice && x.installed == y.installed && x.displayName == y.displayName; });
}
} // namespace

//==============================================================================
SettingsPanel::SettingsPanel (CuewrightAudioProcessor& processorToShow)
    : processor (&processorToShow)
{
    setSettingsSectionTitle (systemHeading, textSystem());
    styleSettingsInfoLabel (sampleRateLine);
    styleSettingsInfoLabel (versionLine);

    softwareUpdateButton.setButtonText (textSoftwareUpdate());
    setComponentStyle (softwareUpdateButton, ComponentStyles::squareButton);
    setComponentStyle (softwareUpdateButton, ComponentStyles::settingsActionButton);
    softwareUpdateButton.onClick = [this]
    {
        if (onCheckForUpdates != nullptr)
            onCheckForUpdates();
    };

    setSettingsSectionTitle (voicePackHeading, textVoicePack());

    auto& voiceColumns = voicePackTable.getHeader();
    voiceColumns.addColumn (textVoiceNameColumn(), voiceNameColumn, 160, 80, 400);
    voiceColumns.addColumn (textStatusColumn(), voiceStatusColumn, 100, 60, 200);
    voicePackTable.setModel (&catalogue);
    voicePackTable.setOutlineThickness (0);
    voicePackTable.setRowHeight (26);

    styleSettingsHintLabel (voicePackHint);

    setComponentStyle (reportIssueToggle, ComponentStyles::checkboxToggle);
    reportIssueToggle.setToggleState (false, juce::dontSendNotification);
    reportIssueToggle.onClick = [this]
    { onReportIssueToggleClicked(); };

    reportIssueHeading.setText (textReportIssueTitle(), juce::dontSendNotification);
    styleSettingsHintLabel (reportIssueHeading);
    feedbackHint.setText (textFeedbackHint(), juce::dontSendNotification);
    styleSettingsHintLabel (feedbackHint);

    styleSettingsHintLabel (feedbackCount);
    feedbackCount.setJustificationType (juce::Justification::centredRight);
    updateFeedbackCount();

    reportIssueButton.setButtonText (textReportIssueButton());
    setComponentStyle (reportIssueButton, ComponentStyles::squareButton);
    reportIssueButton.onClick = [this]
    { confirmReportIssue(); };

    setComponentStyle (debugLogToggle, ComponentStyles::checkboxToggle);
    debugLogToggle.setToggleState (false, juce::dontSendNotification);
    debugLogToggle.onClick = [this]
    { onDebugLogToggleClicked(); };

    debugLogHeading.setText (textDebugLog(), juce::dontSendNotification);
    styleSettingsHintLabel (debugLogHeading);

    auto& previewColumns = cuePreviewTable.getHeader();
    previewColumns.addColumn (textBarColumn(), barColumn, 100, 60, 400);
    previewColumns.addColumn (textRecordedTab(), recordedColumn, 100, 60, 400);
    previewColumns.addColumn (textCueTextTab(), cueTextColumn, 100, 60, 400);
    cuePreviewTable.setModel (this);
    cuePreviewTable.setOutlineThickness (0);
    cuePreviewTable.setRowHeight (22);

    // The table shows only the rows the page shows, and the page does the scrolling: the table's
    // own scroll bar stays hidden and the mouse wheel goes on to the page.
    cuePreviewTable.getViewport()->setScrollBarsShown (false, true);

    noPreviewLabel.setText (textNoPreviewDataYet(), juce::dontSendNotification);
    styleSettingsHintLabel (noPreviewLabel);
    noPreviewLabel.setJustificationType (juce::Justification::centred);

    for (auto* child : std::initializer_list<juce::Component*>{ &systemHeading, &sampleRateLine, &versionLine, &softwareUpdateButton, &voicePackHeading, &voicePackTable, &voicePackHint, &reportIssueToggle, &reportIssueHeading, &feedbackHint, &feedbackCount, &reportIssueButton, &debugLogToggle, &debugLogHeading, &cuePreviewTable, &noPreviewLabel })
        content.addAndMakeVisible (child);

    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (viewport);

    // Tab goes through the page's controls from top to bottom; the page scrolls to the one that
    // takes the focus. The two tables and the page itself are no stops: the voices are chosen with
    // the mouse here (the window's voice indicator has a menu for the keyboard), and the preview
    // is read by scrolling the page.
    viewport.setWantsKeyboardFocus (false);
    voicePackTable.setWantsKeyboardFocus (false);
    cuePreviewTable.setWantsKeyboardFocus (false);
    setTabOrder();
    content.addComponentListener (&contentWatcher);

    catalogue.setOnSwitchVoicePack ([this] (SpeechVoicePack voice)
                                    {
                                        if (onSwitchVoicePack != nullptr)
                                            onSwitchVoicePack (voice); });
    catalogue.setOnSelectVoicePack ([this] (SpeechVoicePack voice)
                                    {
                                        if (onSelectVoicePack != nullptr)
                                            onSelectVoicePack (voice); });

    previewFont = uiFont (12.0f);

    dimReportIssueLabel();
    updateReportIssueVisibility();
    dimDebugLogLabel();
    updateDebugLogVisibility();
}

SettingsPanel::~SettingsPanel()
{
    content.removeComponentListener (&contentWatcher);
    voicePackTable.setModel (nullptr);
    cuePreviewTable.setModel (nullptr);
}

//==============================================================================
void SettingsPanel::refreshFromProcessor()
{
    auto info = processor->getSettingsPanelInfo();

    sampleRateLine.setText (textSampleRateLine (info.processorSampleRate), juce::dontSendNotification);
    versionLine.setText (textVersionLine (info.version), juce::dontSendNotification);
    voicePackHint.setText (textVoicePackHint(), juce::dontSendNotification);

    const auto rowsBefore = catalogue.getRows();
    const auto currentBefore = catalogue.currentVoice;
    const auto selectedBefore = catalogue.selectedVoice;

    catalogue.updateRows (shownCurrentVoice (info.speechVoicePack), selectedVoicePack);
    catalogue.setThemePalette (palette, juce::jmax (uiScale, 0.75f));
    voicePackTable.updateContent();

    // The row backgrounds show the current and the selected voice; the table repaints its rows
    // only when they change, so repaint it when what they show did.
    if (! sameRows (rowsBefore, catalogue.getRows()) || currentBefore != catalogue.currentVoice || selectedBefore != catalogue.selectedVoice)
        voicePackTable.repaint();

    if (info.previewRevision != previewRevision)
    {
        const juce::ScopedValueSetter<bool> placing (placingCuePreviewTable, true);

        previewRevision = info.previewRevision;
        previewRows = std::move (info.rows);
        cuePreviewTable.updateContent();
        noPreviewLabel.setText (textNoPreviewDataYet(), juce::dontSendNotification);
        updateDebugLogVisibility();
        resized();
    }
}

void SettingsPanel::applyTexts()
{
    setSettingsSectionTitle (systemHeading, textSystem());
    setSettingsSectionTitle (voicePackHeading, textVoicePack());
    softwareUpdateButton.setButtonText (textSoftwareUpdate());
    reportIssueButton.setButtonText (textReportIssueButton());
    reportIssueHeading.setText (textReportIssueTitle(), juce::dontSendNotification);
    feedbackHint.setText (textFeedbackHint(), juce::dontSendNotification);
    debugLogHeading.setText (textDebugLog(), juce::dontSendNotification);
    noPreviewLabel.setText (textNoPreviewDataYet(), juce::dontSendNotification);
    styleFeedbackEditor();
    updateFeedbackCount();

    voicePackTable.getHeader().setColumnName (voiceNameColumn, textVoiceNameColumn());
    voicePackTable.getHeader().setColumnName (voiceStatusColumn, textStatusColumn());
    cuePreviewTable.getHeader().setColumnName (barColumn, textBarColumn());
    cuePreviewTable.getHeader().setColumnName (recordedColumn, textRecordedTab());
    cuePreviewTable.getHeader().setColumnName (cueTextColumn, textCueTextTab());

    {
        const juce::ScopedValueSetter<bool> placing (placingCuePreviewTable, true);
        voicePackTable.updateContent();
        cuePreviewTable.updateContent();
    }

    // The footer notice changes its width with the language.
    if (getWidth() > 0)
        resized();

    repaint();
}

void SettingsPanel::setUiScale (float s)
{
    uiScale = juce::jmax (s, 0.75f);

    {
        const juce::ScopedValueSetter<bool> placing (placingCuePreviewTable, true);
        cuePreviewTable.setRowHeight (juce::jmax (scaled (22.0f, uiScale), 1));
        voicePackTable.setRowHeight (juce::jmax (scaled (26.0f, uiScale), 1));
    }

    catalogue.setThemePalette (palette, uiScale);
    applyUiScale();

    if (getWidth() > 0)
        resized();
}

void SettingsPanel::applyUiScale()
{
    const auto s = uiScale;

    for (auto* label : { &systemHeading, &voicePackHeading })
        setFontIfDifferent (*label, uiFont (13.0f * s));

    for (auto* label : { &sampleRateLine, &versionLine })
        setFontIfDifferent (*label, uiFont (12.0f * s));

    for (auto* label : { &voicePackHint, &reportIssueHeading, &feedbackHint, &feedbackCount, &debugLogHeading, &noPreviewLabel })
        setFontIfDifferent (*label, uiFont (11.0f * s));

    const auto editorFont = uiFont (12.0f * s);
    styleFeedbackEditor();

    if (previewFont != editorFont)
    {
        previewFont = editorFont;
        cuePreviewTable.repaint();
    }
}

void SettingsPanel::setThemePalette (int mode)
{
    palette = makeThemePalette (mode);

    for (auto* label : { &systemHeading, &voicePackHeading, &voicePackHint, &feedbackHint, &noPreviewLabel })
        label->setColour (juce::Label::textColourId, palette.textMuted);

    for (auto* label : { &reportIssueHeading, &debugLogHeading, &sampleRateLine, &versionLine })
        label->setColour (juce::Label::textColourId, palette.textSecondary);

    updateFeedbackCount(); // muted, or the danger colour when full

    applyUiScale(); // styles the report text box too
    catalogue.setThemePalette (palette, juce::jmax (uiScale, 0.75f));
    voicePackTable.updateContent();
    resized();
    repaint();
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

    const auto current = shownCurrentVoice ((juce::int32) processor->getStatus().settings.speechVoicePack);
    catalogue.updateRows (current, selectedVoicePack);
    voicePackTable.updateContent();
    voicePackTable.repaint();
}

void SettingsPanel::setSwitchedVoicePack (std::optional<SpeechVoicePack> voice)
{
    switchedVoicePack = voice;
    setSelectedVoicePack (selectedVoicePack);
}

juce::int32 SettingsPanel::shownCurrentVoice (juce::int32 processorVoice) const
{
    return switchedVoicePack.has_value() ? (juce::int32) *switchedVoicePack : processorVoice;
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
    // A build without the maker's site links nowhere: the logo is only a picture then.
    const auto overLogo = ProductInfo::makerSite().isNotEmpty() && logoBounds.contains (event.getEventRelativeTo (this).getPosition());
    setMouseCursor (overLogo ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void SettingsPanel::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void SettingsPanel::mouseDown (const juce::MouseEvent& event)
{
    if (logoBounds.contains (event.getEventRelativeTo (this).getPosition()))
        openMakerSite();
}

void SettingsPanel::openMakerSite()
{
    // The link goes to xdg-open as an argument, never through a shell, and the opener does not
    // wait for it; a failure is ignored.
    if (const auto site = ProductInfo::makerSite(); site.isNotEmpty())
        LinkOpener::openLink (site, {});
}

void SettingsPanel::paint (juce::Graphics& g)
{
    // The page lies inside the window's screen, whose frame the window draws: the page continues
    // the screen's surface to its own edges (drawn as a screen of its own, the Tactical frame's
    // dark 12-pixel band showed as a second frame through the "Voice Pack" heading).
    fillSurfaceGradient (g, getLocalBounds().toFloat(), palette);

    if (! footerBounds.isEmpty())
        drawTextBlock (g, footerBounds, footerNotice(), palette, uiScale);

    if (! logoBounds.isEmpty())
        drawLogo (g, logoBounds, contrastingTextColour (palette.surface));
}

void SettingsPanel::resized()
{
    const auto R = [s = uiScale] (float value)
    { return scaled (value, s); };

    const auto w = getWidth();
    const auto h = getHeight();
    const auto block = measureTextBlock (footerNotice(), uiScale);
    const auto fw = block.getWidth();
    const auto fh = block.getHeight();

    footerBounds = { w / 2 - fw / 2, h - R (10) - fh, fw, fh };
    logoBounds = { w - R (10) - R (48), h - R (10) - R (48), R (48), R (48) };

    const juce::ScopedValueSetter<bool> placing (placingCuePreviewTable, true);

    viewport.setBounds (0, 0, w, juce::jmax (h - fh - R (4) - R (68), 0));

    // The heights do not depend on the width, so the first pass tells whether the scroll bar
    // shows; the content then takes the width beside it.
    auto used = layoutContent (0, 0, viewport.getWidth(), unlimitedHeight);
    content.setSize (viewport.getWidth(), juce::jmax (used, viewport.getHeight()));

    if (const auto visibleWidth = viewport.getMaximumVisibleWidth(); visibleWidth != content.getWidth())
    {
        used = layoutContent (0, 0, visibleWidth, unlimitedHeight);
        content.setSize (visibleWidth, juce::jmax (used, viewport.getHeight()));
    }

    placeCuePreviewTable();
}

int SettingsPanel::layoutContent (int x, int y, int width, int height)
{
    const auto R = [s = uiScale] (float value)
    { return scaled (value, s); };

    // Each item takes its nominal height, cut to what is left of the area.
    const auto bottom = y + juce::jmax (height, 0);
    const auto fit = [bottom] (int top, int nominal)
    { return juce::jlimit (0, juce::jmax (nominal, 0), bottom - top); };

    const auto m = R (16);
    const auto x0 = x + m;
    const auto cw = juce::jmax (width - 2 * m, 0);
    const auto tw = juce::jmin (R (340), cw);
    const auto tx = x0 + (cw - tw) / 2;

    // Voice pack
    voicePackHeading.setBounds (x0, y, cw, fit (y, R (16)));

    const auto tableTop = y + R (16) + R (8);
    voicePackTable.setBounds (tx, tableTop, tw, fit (tableTop, R (108)));

    if (tw > 0)
    {
        // Seven tenths for the name, unless the status ("Installed · Selected") needs more than the
        // rest; the name keeps half the table at least.
        const auto statusWidth = juce::jlimit (tw - tw * 7 / 10, juce::jmax (tw - tw * 7 / 10, tw / 2), statusColumnWidthNeeded (uiScale));
        voicePackTable.getHeader().setColumnWidth (voiceNameColumn, tw - statusWidth);
        voicePackTable.getHeader().setColumnWidth (voiceStatusColumn, statusWidth);
    }

    const auto hintTop = voicePackTable.getBottom() + R (8);
    voicePackHint.setBounds (tx, hintTop, tw, fit (hintTop, R (28)));

    // Information
    const auto Y = voicePackHint.getBottom() + R (12);
    // The buttons grow with their text, which stays clear of their round ends.
    const auto updateButtonWidth = juce::jmax (R (76), buttonWidthForText (softwareUpdateButton.getButtonText(), 11.0f * uiScale, R (28)));
    const auto buttonColumn = juce::jmin (cw, juce::jmax (R (84), updateButtonWidth + R (8)));
    const auto lw = cw - buttonColumn;
    systemHeading.setBounds (x0, Y, lw, fit (Y, R (16)));

    const auto rateTop = Y + R (16) + R (8);
    sampleRateLine.setBounds (x0, rateTop, lw, fit (rateTop, R (18)));

    const auto versionTop = Y + R (16) + 2 * R (8) + R (18);
    versionLine.setBounds (x0, versionTop, lw, fit (versionTop, R (18)));

    const auto mid = (2 * Y + R (16) + 3 * R (8) + 3 * R (18)) / 2;
    const auto buttonTop = mid + R (5) - R (28) / 2;
    softwareUpdateButton.setBounds (x0 + lw + juce::jmax ((buttonColumn - updateButtonWidth) / 2, 0), buttonTop, juce::jmin (updateButtonWidth, buttonColumn), fit (buttonTop, R (28)));

    // Report Issue
    const auto Y2 = Y + R (94) + R (12);
    auto centre = Y2 + R (28) / 2;
    reportIssueToggle.setBounds (x0, centre - R (22) / 2, R (22), fit (centre - R (22) / 2, R (22)));
    reportIssueHeading.setBounds (x0 + R (22) + R (8), centre - R (7), juce::jmax (cw - R (8) - R (22), 0), fit (centre - R (7), R (14)));
    auto next = Y2 + R (28) + R (12);

    if (reportIssueEnabled)
    {
        feedbackHint.setBounds (x0, next + R (8), cw, fit (next + R (8), R (28)));

        const auto editorTop = feedbackHint.getBottom() + R (8);
        const auto editorHeight = fit (editorTop, R (56));

        if (feedbackEditor != nullptr)
            feedbackEditor->setBounds (x0, editorTop, cw, editorHeight);

        const auto buttonY = editorTop + editorHeight + R (8);
        const auto reportButtonWidth = juce::jmax (R (72), buttonWidthForText (reportIssueButton.getButtonText(), 13.0f * uiScale, R (36)));
        reportIssueButton.setBounds (x0, buttonY, juce::jmin (cw, reportButtonWidth), fit (buttonY, R (36)));

        // The count takes the rest of the button's row, at its right end under the text box.
        const auto countLeft = reportIssueButton.getRight() + R (8);
        feedbackCount.setBounds (countLeft, buttonY, juce::jmax (x0 + cw - countLeft, 0), fit (buttonY, R (36)));
        next = reportIssueButton.getBottom() + R (12);
    }

    // Debug Log
    centre = next + R (28) / 2;
    debugLogToggle.setBounds (x0, centre - R (22) / 2, R (22), fit (centre - R (22) / 2, R (22)));
    debugLogHeading.setBounds (x0 + R (22) + R (8), centre - R (7), R (120), fit (centre - R (7), R (14)));
    updateDebugLogVisibility();

    auto used = next + R (28) + R (8);
    cuePreviewArea = {};

    if (debugLogEnabled)
    {
        if (previewRows.empty())
        {
            noPreviewLabel.setBounds (tx, used, tw, fit (used, R (24)));
            used += noPreviewLabel.getHeight();
        }
        else
        {
            const auto rows = (juce::int64) previewRows.size();
            const auto nominal = (int) juce::jmin ((juce::int64) unlimitedHeight,
                                                   (juce::int64) cuePreviewTable.getHeaderHeight() + (juce::int64) R (22) * rows);
            cuePreviewArea = { tx, used, tw, fit (used, nominal) };
            used += cuePreviewArea.getHeight();

            if (tw > 0)
            {
                auto& columns = cuePreviewTable.getHeader();
                columns.setColumnWidth (barColumn, tw / 3);
                columns.setColumnWidth (recordedColumn, tw / 3);
                columns.setColumnWidth (cueTextColumn, tw - 2 * (tw / 3));
            }

            placeCuePreviewTable();
        }
    }

    return used - y;
}

void SettingsPanel::placeCuePreviewTable()
{
    if (cuePreviewArea.isEmpty())
        return;

    const juce::ScopedValueSetter<bool> placing (placingCuePreviewTable, true);

    // The table keeps the rows the page shows between its header and its end. Rows scrolled out
    // above the page stay out inside the table: its header then sits just above the visible part,
    // where the page hides it, and its own view starts that many pixels into the rows.
    // The shown part from the content's own position: this runs while the content moves, before
    // the viewport has taken note of the move.
    const auto header = cuePreviewTable.getHeaderHeight();
    const juce::Rectangle<int> shown (-content.getX(), -content.getY(), viewport.getMaximumVisibleWidth(), viewport.getMaximumVisibleHeight());
    const auto top = cuePreviewArea.getY();
    const auto end = cuePreviewArea.getBottom();
    const auto tableTop = juce::jlimit (top, juce::jmax (top, end - header), shown.getY() - header);
    const auto tableBottom = juce::jlimit (juce::jmin (tableTop + header, end), end, shown.getBottom());

    cuePreviewTable.setBounds (cuePreviewArea.getX(), tableTop, cuePreviewArea.getWidth(), tableBottom - tableTop);
    cuePreviewTable.getViewport()->setViewPosition (cuePreviewTable.getViewport()->getViewPositionX(), tableTop - top);
}

void SettingsPanel::focusOfChildComponentChanged (FocusChangeType)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || ! content.isParentOf (focused))
        return;

    // The page scrolls as little as it must to show the whole control, with a margin for its ring.
    const auto margin = juce::roundToInt (8.0f * uiScale);
    const auto area = content.getLocalArea (focused, focused->getLocalBounds()).expanded (0, margin);
    const auto shown = viewport.getViewArea();

    if (area.getY() >= shown.getY() && area.getBottom() <= shown.getBottom())
        return;

    const auto top = area.getY() < shown.getY() ? area.getY() : area.getBottom() - shown.getHeight();
    viewport.setViewPosition (shown.getX(), juce::jmax (0, top));
}

void SettingsPanel::listWasScrolled()
{
    if (placingCuePreviewTable || cuePreviewArea.isEmpty())
        return;

    const auto wanted = cuePreviewTable.getViewport()->getViewPositionY();
    const auto placed = cuePreviewTable.getY() - cuePreviewArea.getY();

    if (wanted != placed)
    {
        viewport.setViewPosition (-content.getX(), -content.getY() + wanted - placed);
        placeCuePreviewTable(); // the page may not have moved (at its end)
    }
}

//==============================================================================
int SettingsPanel::getNumRows()
{
    return (int) previewRows.size();
}

void SettingsPanel::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool)
{
    g.fillAll (rowNumber % 2 != 0 ? palette.rowAlt : palette.surface);

    if (width > 0)
    {
        g.setColour (palette.divider);
        g.fillRect (0, height - 1, width, 1);
    }
}

void SettingsPanel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    if (rowNumber < 0 || rowNumber >= (int) previewRows.size())
        return;

    const auto& row = previewRows[(size_t) rowNumber];
    juce::String text;

    switch (columnId)
    {
        case barColumn:
            text = juce::String (row.bar);
            break;
        case recordedColumn:
            text = row.summary;
            break;
        case cueTextColumn:
            text = row.text;
            break;
        default:
            return;
    }

    g.setColour (palette.text);
    g.setFont (previewFont);
    g.drawText (text, 2, 0, width - 4, height, juce::Justification::centred, true);
}

//==============================================================================
void SettingsPanel::onReportIssueToggleClicked()
{
    reportIssueEnabled = reportIssueToggle.getToggleState();
    dimReportIssueLabel();
    updateReportIssueVisibility();
    resized();
}

void SettingsPanel::onDebugLogToggleClicked()
{
    debugLogEnabled = debugLogToggle.getToggleState();
    dimDebugLogLabel();
    updateDebugLogVisibility();
    resized();
}

void SettingsPanel::dimReportIssueLabel()
{
    reportIssueHeading.setAlpha (checkboxHeadingAlpha (reportIssueEnabled));
}

void SettingsPanel::updateReportIssueVisibility()
{
    feedbackHint.setVisible (reportIssueEnabled);
    feedbackCount.setVisible (reportIssueEnabled);
    reportIssueButton.setVisible (reportIssueEnabled);

    if (reportIssueEnabled && feedbackEditor == nullptr)
    {
        feedbackEditor = std::make_unique<FeedbackTextEditor>();
        feedbackEditor->setMultiLine (true, true);
        feedbackEditor->setReturnKeyStartsNewLine (true);
        feedbackEditor->setScrollbarsShown (true);
        feedbackEditor->setReadOnly (false);
        styleFeedbackEditor();
        feedbackEditor->setText (feedbackDraft, false);
        feedbackEditor->onTextChange = [this]
        { updateFeedbackCount(); };
        content.addAndMakeVisible (*feedbackEditor);
        setTabOrder();
        updateFeedbackCount();
    }
    else if (! reportIssueEnabled && feedbackEditor != nullptr)
    {
        feedbackDraft = feedbackEditor->getText();
        feedbackEditor.reset();
    }
}

void SettingsPanel::styleFeedbackEditor()
{
    if (feedbackEditor == nullptr)
        return;

    auto& editor = *feedbackEditor;
    editor.setColour (juce::TextEditor::backgroundColourId, palette.surface);
    editor.setColour (juce::TextEditor::textColourId, palette.text);
    editor.setColour (juce::TextEditor::outlineColourId, palette.divider);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, palette.accent);
    // What was typed before a theme switch takes the new theme's colour too.
    editor.applyColourToAllText (palette.text);
    editor.setTextToShowWhenEmpty (textFeedbackPlaceholder(), palette.textMuted);

    const auto font = uiFont (12.0f * uiScale);

    if (editor.getFont() != font)
        editor.applyFontToAllText (font);
}

void SettingsPanel::updateFeedbackCount()
{
    // Full once the room left may not take the next character (an emoji takes 12).
    const auto used = feedbackDescriptionLength (feedbackEditor != nullptr ? feedbackEditor->getText() : feedbackDraft);
    const auto full = used > maximumFeedbackDescriptionLength - 12;

    feedbackCount.setText (textFeedbackMailSpace (used, maximumFeedbackDescriptionLength), juce::dontSendNotification);
    feedbackCount.setColour (juce::Label::textColourId, full ? palette.danger : palette.textMuted);
}

void SettingsPanel::setTabOrder()
{
    if (feedbackEditor != nullptr)
        KeyboardNavigation::setTabOrder ({ &softwareUpdateButton, &reportIssueToggle, feedbackEditor.get(), &reportIssueButton, &debugLogToggle });
    else
        KeyboardNavigation::setTabOrder ({ &softwareUpdateButton, &reportIssueToggle, &reportIssueButton, &debugLogToggle });
}

void SettingsPanel::dimDebugLogLabel()
{
    debugLogHeading.setAlpha (checkboxHeadingAlpha (debugLogEnabled));
}

void SettingsPanel::updateDebugLogVisibility()
{
    const juce::ScopedValueSetter<bool> placing (placingCuePreviewTable, true);
    cuePreviewTable.setVisible (debugLogEnabled && ! previewRows.empty());
    noPreviewLabel.setVisible (debugLogEnabled && previewRows.empty());
}

void SettingsPanel::confirmReportIssue()
{
    const auto description = (feedbackEditor != nullptr ? feedbackEditor->getText() : feedbackDraft).trim();
    auto* parent = getParentComponent();

    if (description.isEmpty())
    {
        showMessageDialog (parent, palette, uiScale, textIssueFeedback(), textDescribeIssueFirst(), textDismiss());
        return;
    }

    const auto hasTimeline = processor->collectDiagnostics().timeline.isValid();
    const auto preview = textFeedbackPreview (description, ProductInfo::supportMailbox(), hasTimeline);

    showConfirmDialog (parent,
                       palette,
                       uiScale,
                       textIssueFeedback(),
                       preview,
                       textSendButton(),
                       textFeedbackCancelButton(),
                       [panel = juce::Component::SafePointer<SettingsPanel> (this), description] (bool confirmed)
                       {
                           if (confirmed && panel != nullptr && panel->onSubmitReport != nullptr)
                               panel->onSubmitReport (description);
                       });
}

//==============================================================================
void setSettingsSectionTitle (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    styleLabel (label, 13.0f, juce::Colour (0xff667788));
}

void styleSettingsInfoLabel (juce::Label& label)
{
    styleLabel (label, 12.0f, juce::Colour (0xffcccccc));
}

void styleSettingsHintLabel (juce::Label& label)
{
    styleLabel (label, 11.0f, juce::Colour (0xff888888));
}
