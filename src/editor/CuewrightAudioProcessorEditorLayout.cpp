// Layout of the plug-in window, its pages and the helpers that keep the cue option controls and
// the processor's settings in step.
//
// Sizes are design units of the 540 x 620 canvas times the scale s (window height / 620), rounded
// half away from zero (r below); the header uses its own 512 x 98 grid.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "cues/VoicePackInfo.h"
#include "editor/EditorLayoutHelpers.h"
#include "engine/CuewrightAudioProcessor.h"
#include "support/InterfaceLabels.h"
#include "support/UiLanguage.h"
#include "ui/ComponentStyles.h"
#include "ui/UiFonts.h"

#include <cmath>

namespace
{
// Alpha for a custom-bar slider and its three labels while that row's toggle is off, so the row
// stays on screen but reads as inactive.
constexpr float dimmedAlpha = 0.45f;

// Sets the font only when it differs, so a resize that changes no size does not set every label's
// font again.
void setFontIfDifferent (juce::Label& label, const juce::Font& font)
{
    if (label.getFont() != font)
        label.setFont (font);
}

// Mirrors a stored or page state onto a toggle without notification, so no click callback of the
// toggle runs; an unchanged state is left as it is.
void setToggleQuietly (juce::Button& toggle, bool on)
{
    if (toggle.getToggleState() != on)
        toggle.setToggleState (on, juce::dontSendNotification);
}

/** The slider's "+" and "-" stand apart, as two square keys; a click on them leaves the keyboard
    focus where it was, and Tab goes from the number to "-" and "+" (the slider makes them again when
    its look changes). */
void separateIncDecButtons (juce::Slider& slider)
{
    // The slider makes these children again when its look changes, so this runs on every layout of
    // a bar group and the new buttons and text box get the same settings each time.
    for (auto* child : slider.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            // No connected edges: each key is drawn with all its corners rounded instead of joined
            // to its neighbour.
            button->setConnectedEdges (0);
            button->setMouseClickGrabsKeyboardFocus (false);
            // Any button not labelled "+" (the "-") gets order 2, so Tab goes number (1), "-" (2),
            // "+" (3).
            button->setExplicitFocusOrder (button->getButtonText() == "+" ? 3 : 2);
        }
        else if (dynamic_cast<juce::Label*> (child) != nullptr)
        {
            child->setExplicitFocusOrder (1);
        }
    }
}

// Same change-only rule as setFontIfDifferent, for any indicator type that has getFont and
// setFont.
template <typename Indicator>
void setIndicatorFont (Indicator& indicator, const juce::Font& font)
{
    if (indicator.getFont() != font)
        indicator.setFont (font);
}
} // namespace

// A change in the host area is passed to hostSizeFollower; window changes come in through
// parentHierarchyChanged.
void CuewrightAudioProcessorEditor::parentSizeChanged()
{
    hostSizeFollower.hostAreaChanged();
}

void CuewrightAudioProcessorEditor::parentHierarchyChanged()
{
    // The base class handles the hierarchy change before the follower is told of the new window.
    juce::AudioProcessorEditor::parentHierarchyChanged();
    hostSizeFollower.windowChanged();
}

// Every size comes from the height through s; the width only bounds the inner area. At 930 pixels
// high s is 1.5 and the margin r (12) is 18.
void CuewrightAudioProcessorEditor::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();
    const auto s = (float) H / 620.0f;
    const auto r = [s] (float value)
    { return scaledDesignValue (value, s); };

    // The scale and fonts are set before any bounds, because titleTextWidth, layoutWorkOptions and
    // layoutBarNumberDisplay read scale and the label fonts.
    scale = s;
    lookAndFeel.setScale (s);
    settingsPanel.setUiScale (s);
    applyFonts();

    const auto m = r (12);
    // jmax keeps the inner size non-negative when the window is smaller than the two margins.
    const juce::Rectangle<int> inner (m, m, juce::jmax (0, W - 2 * m), juce::jmax (0, H - 2 * m));
    // The band is capped at the inner height, so body can have zero height but never a negative
    // one.
    const auto bandHeight = juce::jmin (inner.getHeight(), r (44));
    const juce::Rectangle<int> body (m, m + bandHeight, inner.getWidth(), inner.getHeight() - bandHeight);

    // Tabs, centred in the top 44 units even when the band is shorter
    tabWellArea = { m + (inner.getWidth() - r (164)) / 2, m + (r (44) - r (34)) / 2, r (164), r (34) };

    // The title was designed 100 units wide; the product's name is wider in the title font, so the
    // label takes the room it needs up to the tabs instead of cutting the name short.
    const auto titleX = m + r (14);
    // At s = 1 and width 540: inner width 516, tabs at x 188, titleX 26, room 188 - 4 - 26 = 158;
    // the floor of r (100) keeps jlimit's range valid when the tabs are closer.
    const auto titleRoom = juce::jmax (r (100), tabWellArea.getX() - r (4) - titleX);
    titleLabel.setBounds (titleX, m + r (6), juce::jlimit (r (100), titleRoom, titleTextWidth()), r (26));
    productNameLabel.setBounds (m + r (14), m + r (32), r (100), r (12));

    // Both tabs sit 4 units inside the well: work at +4, settings at 4 + 76 + 4 = +84, ending at
    // +160 of the 164.
    workTab.setBounds (tabWellArea.getX() + r (4), tabWellArea.getY() + r (4), r (76), r (26));
    settingsTab.setBounds (tabWellArea.getX() + 2 * r (4) + r (76), tabWellArea.getY() + r (4), r (76), r (26));

    const auto buttonSize = r (28);
    // Mute sits 14 units in from the right edge; the language button is 6 units to its left, both
    // 28 units square.
    muteToggle.setBounds (m + inner.getWidth() - r (14) - buttonSize, m + r (6), buttonSize, buttonSize);
    uiLanguageButton.setBounds (muteToggle.getX() - r (6) - buttonSize, m + r (6), buttonSize, buttonSize);

    const auto bodyGap = juce::jmin (body.getHeight(), r (10));
    const juce::Rectangle<int> content (m, body.getY() + bodyGap, inner.getWidth(), body.getHeight() - bodyGap);
    // The settings panel takes all of the content area; the work page below is laid out on every
    // resize whichever page is showing.
    settingsPanel.setBounds (content);

    // Display
    displayArea = { m + r (12), content.getY(), inner.getWidth() - 2 * r (12), r (190) };
    // rest is what lies below the 190-unit display, capped so it never goes negative.
    auto rest = content.withTrimmedTop (juce::jmin (content.getHeight(), r (190)));

    const auto topRow = displayArea.reduced (r (12));
    const auto rowHeight = juce::jmin (topRow.getHeight(), r (14));
    // Mode 1 draws the state lamp as a 54-unit bar of row height, other modes as a 10-unit square;
    // the voice pack indicator always starts 6 + 54 units past it, room for the wider lamp.
    const auto lampWidth = palette.mode == 1 ? r (54) : r (10);
    const auto lampHeight = palette.mode == 1 ? rowHeight : r (10);
    stateLampArea = { topRow.getX(), topRow.getY() + rowHeight / 2 - lampHeight / 2, lampWidth, lampHeight };
    // The indicator is a third of the row wide, never under 72 units.
    voicePackIndicator.setBounds (topRow.getX() + r (6) + r (54), topRow.getY(), juce::jmax (r (72), topRow.getWidth() / 3), rowHeight);
    announcementLanguageIndicator.setBounds (voicePackIndicator.getRight() + r (6), topRow.getY(), r (56), rowHeight);

    const auto textArea = displayArea.reduced (r (6));
    // The two readout rows take the bottom 30 units of the text area, 5 units up from its bottom.
    const auto rowsTop = textArea.getY() + textArea.getHeight() - r (30) - r (5);
    // For any positive scale this is r (16): the transport line takes the lower 16 units of the
    // 30-unit block and the headings the 14 above.
    const auto transportHeight = juce::jmin (r (30), r (16));
    transportLabel.setBounds (textArea.getX(), rowsTop + r (30) - transportHeight, textArea.getWidth(), transportHeight);
    readoutHeadingsLabel.setBounds (textArea.getX(), rowsTop, textArea.getWidth(), r (30) - transportHeight);
    // The bar number may use the space from 6 units above the readout rows up to barNumberTop.
    barNumberBottom = rowsTop - r (6);
    barNumberAreaHeight = barNumberBottom - textArea.getY();
    statusMessageLabel.setBounds (textArea.getX(), textArea.getY() + r (28), textArea.getWidth(), r (14));
    projectBarLabel.setBounds (textArea.getX(), textArea.getY() + r (14), textArea.getWidth(), r (14));
    // At s = 1 the status label ends at 28 + 14 = 42 units into the text area and the project bar
    // label at 28, so the bar number starts below whichever of the two shown labels ends lower.
    barNumberTop = juce::jmax (statusMessageLabel.getBottom(),
                               projectBarLabel.isVisible() ? projectBarLabel.getBottom() : statusMessageLabel.getBottom());
    barNumberArea = textArea;
    // Must run after statusMessageLabel and projectBarLabel have their bounds, since top comes
    // from them.
    layoutBarNumberDisplay (textArea, barNumberTop, barNumberBottom);

    // Header: five columns on the 512 x 98 grid
    const auto headerGap = juce::jmin (rest.getHeight(), r (10));
    // The header keeps its own 512 x 98 grid; gx and gy map grid units into headerArea.
    headerArea = { m + r (12), rest.getY() + headerGap, inner.getWidth() - 2 * r (12), r (98) };
    // Gap and header are each capped by what is left, so rest never gets a negative height.
    rest = rest.withTrimmedTop (headerGap + juce::jmin (rest.getHeight() - headerGap, r (98)));

    const auto gx = [this] (float value)
    { return headerGridX (headerArea, value); };
    const auto gy = [this] (float value)
    { return headerGridY (headerArea, value); };
    // The clear button is 56 x 36 grid units, centred in the 68 x 64 cell that starts 16 units in
    // and 26 down.
    clearButton.setBounds (headerArea.getX() + gx (16) + gx (68) / 2 - gx (56) / 2,
                           headerArea.getY() + gy (26) + gy (64) / 2 - gy (36) / 2,
                           gx (56),
                           gy (36));
    // The reading mode box is 128 x 28, centred in the 176-unit column that starts at 92.
    readingModeBox.setBounds (headerArea.getX() + gx (92) + gx (176) / 2 - gx (128) / 2,
                              headerArea.getY() + gy (26) + gy (64) / 2 - gy (28) / 2,
                              gx (128),
                              gy (28));
    // The three switches stand in columns starting 276, 352 and 428, 76 grid units apart.
    placeHeaderToggle (palette.mode, headerArea, 276, announceBarsToggle);
    placeHeaderToggle (palette.mode, headerArea, 352, timeSigPreviewToggle);
    placeHeaderToggle (palette.mode, headerArea, 428, tempoPreviewToggle);
    // Captions come after their controls, since each is placed from its control's bounds.
    placeHeaderCaption (clearCaption, headerArea, clearButton.getBounds());
    placeHeaderCaption (readingCaption, headerArea, readingModeBox.getBounds());
    placeHeaderCaption (barCaption, headerArea, announceBarsToggle.getBounds());
    placeHeaderCaption (timeSigCaption, headerArea, timeSigPreviewToggle.getBounds());
    placeHeaderCaption (tempoCaption, headerArea, tempoPreviewToggle.getBounds());

    // Options: what is left after the waveform (112 + 2 x 4), the footer (22), a bottom margin (8)
    // and a gap (10)
    rest = rest.withTrimmedTop (juce::jmin (rest.getHeight(), r (10)));
    // At s = 1 and 620 high, rest here starts at y 374 with height 234, so available is 234 - 8 -
    // 22 - 112 - 8 - 10 = 74; layoutWorkOptions trims rest by the panel and a 10-unit gap.
    layoutWorkOptions (inner, rest, rest.getHeight() - r (8) - r (22) - r (112) - 2 * r (4) - r (10));

    // Waveform; the bottom 22 units of the inner area are a footer band without components
    const auto waveformGap = juce::jmin (rest.getHeight(), r (4));
    const auto waveformTop = rest.getY() + waveformGap;
    // With the numbers above, rest is now 150 high from y 458: the waveform gets 112 from y 462,
    // and its frame ends at 578, 8 above the 22-unit footer at 586.
    const auto waveformHeight = juce::jmin (rest.getHeight() - waveformGap, r (112));
    waveformFrameArea = { m + r (12), waveformTop - r (4), inner.getWidth() - 2 * r (12), waveformHeight + 2 * r (4) };
    waveformView.setBounds (waveformFrameArea.reduced (r (4)));

    // Overlays cover the whole window
    generatingOverlay.setBounds (0, 0, W, H);
    // The spinner sits over the bar number unless the busy overlay is shown, so the bar number
    // display has to be laid out before this.
    generatingOverlay.setSpinnerArea (busyOverlayShown ? busySpinnerArea() : barDisplayLabel.getBounds());

    // toFront (false) keeps an overlay above the controls it covers without giving it the keyboard
    // focus.
    if (generatingOverlay.isVisible())
        generatingOverlay.toFront (false);

    midiDropOverlay.setBounds (0, 0, W, H);

    if (midiDropOverlay.isVisible())
        midiDropOverlay.toFront (false);

    // The focus ring comes last, so it follows the bounds set above.
    focusRing.setScale (s);
    focusRing.update();
}

// The title's real width: the bounding box of all glyphs including spaces, plus the label's left
// and right border and one pixel for the rounding up.
int CuewrightAudioProcessorEditor::titleTextWidth() const
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (titleLabel.getFont(), titleLabel.getText(), 0.0f, 0.0f);
    const auto border = titleLabel.getBorderSize();
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth()) + border.getLeftAndRight() + 1;
}

void CuewrightAudioProcessorEditor::showPage (EditorPage newPage)
{
    // The old page is kept to know whether the work page is being entered from settings.
    const auto previous = page;
    page = newPage;

    const auto onWork = newPage == EditorPage::work;
    // Tabs are set quietly, so no tab callback runs from here.
    setToggleQuietly (workTab, onWork);
    setToggleQuietly (settingsTab, ! onWork);
    setWorkPageVisible (onWork);
    settingsPanel.setVisible (! onWork);

    if (! onWork)
    {
        // The settings panel reads the processor each time it is shown; a MIDI drag in progress is
        // dropped and its overlay hidden when the work page goes away.
        settingsPanel.refreshFromProcessor();
        midiDragActive = false;

        if (midiDropOverlay.isVisible())
            midiDropOverlay.setVisible (false);
    }
    else if (previous == EditorPage::settings && pendingVoicePack.has_value())
    {
        // A voice pack chosen on the settings page is applied only on the way back to the work
        // page.
        applyPendingVoicePack();
    }

    repaint();
}

void CuewrightAudioProcessorEditor::setWorkPageVisible (bool visible)
{
    // A new control of the work page must be added to this list, or it stays visible over the
    // settings panel.
    for (auto* component : std::initializer_list<juce::Component*>{
             &statusMessageLabel, &transportLabel, &readoutHeadingsLabel, &voicePackIndicator, &projectBarLabel, &barDisplayLabel, &clearCaption, &readingCaption, &barCaption, &timeSigCaption, &tempoCaption, &clearButton, &readingModeBox, &announceBarsToggle, &tempoPreviewToggle, &timeSigPreviewToggle, &useCustomStartBarToggle, &customStartBarLabel, &customStartBarPrefixLabel, &customStartBarSlider, &customStartBarSuffixLabel, &useCustomEndBarToggle, &customEndBarLabel, &customEndBarPrefixLabel, &customEndBarSlider, &customEndBarSuffixLabel, &generateButton, &waveformView })
        component->setVisible (visible);
}

// The start group goes left, the end group right and the generate button between them; rest comes
// back trimmed by the panel and a 10-unit gap.
void CuewrightAudioProcessorEditor::layoutWorkOptions (juce::Rectangle<int> inner, juce::Rectangle<int>& rest, int available)
{
    const auto s = scale;
    const auto r = [s] (float value)
    { return scaledDesignValue (value, s); };

    const auto c10 = r (10), c8 = r (8), c3 = r (3);
    const auto c6 = juce::roundToInt (6.0f * s);
    const auto switchHeight = r (28);
    const auto switchWidth = switchWidthFor (switchHeight, palette.mode);
    const auto rowWidth = workRowWidth (s);

    const auto minimumGroupWidth = switchWidth + rowWidth + 2 * c3;
    const auto minimumHeight = 3 * c3 + r (2) + r (12) + switchHeight;
    // With available 74 at s = 1: minimumHeight is 3 x 3 + 2 + 12 + 28 = 51, the 62-unit cap gives
    // 62, but the panel's padding leaves 74 - 16 = 58, so innerHeight is 58.
    const auto innerHeight = juce::jmin (juce::jmax (juce::jmin (available, r (62)), minimumHeight), juce::jmax (1, available - 2 * c8));
    const auto controlHeight = juce::jmin (juce::jmin (available, r (62)), innerHeight);

    optionsPanelArea = { inner.getX() + r (12), rest.getY(), inner.getWidth() - 2 * r (12), 2 * c8 + innerHeight };

    const auto innerWidth = optionsPanelArea.getWidth() - 2 * c10;
    // spare is the width past two minimum groups and their gaps; 90 % goes to the generate button
    // and the rest is shared by the groups, so with spare 100 the button is 90 wide and each group
    // 5 wider.
    const auto spare = juce::jmax (1, innerWidth - 2 * (c6 + minimumGroupWidth));
    const auto generateWidth = juce::jmax (1, juce::roundToInt (0.9 * spare));
    const auto groupWidth = minimumGroupWidth + (spare - generateWidth) / 2;

    const juce::Rectangle<int> left (optionsPanelArea.getX() + c10, rest.getY() + c8 + (innerHeight - controlHeight) / 2, groupWidth, controlHeight);
    // The middle is measured again from the real group width, so the right group ends at the
    // panel's inner right edge.
    const auto middleWidth = juce::jmax (1, innerWidth - 2 * (c6 + groupWidth));
    const juce::Rectangle<int> right (left.getX() + groupWidth + 2 * c6 + middleWidth, left.getY(), groupWidth, controlHeight);

    // The dividers stand 3 units outside each group, in the 6-unit gaps around the generate
    // button.
    groupDividerX1 = left.getX() + groupWidth + c3;
    groupDividerX2 = right.getX() - c3;
    groupDividerTop = (float) left.getY();
    groupDividerBottom = (float) (left.getY() + controlHeight);
    startGroupArea = left.toFloat();
    endGroupArea = right.toFloat();

    layoutCustomStartBarGroup (left, c3);
    layoutCustomEndBarGroup (right, c3);

    generateButton.setBounds (left.getX() + groupWidth + c6 + (middleWidth - generateWidth) / 2, left.getY(), generateWidth, controlHeight);

    rest = rest.withTrimmedTop (juce::jmin (rest.getHeight(), optionsPanelArea.getHeight()));
    rest = rest.withTrimmedTop (juce::jmin (rest.getHeight(), c10));
}

namespace
{
// References to one row's five controls, so the start and end rows share one layout routine; it
// owns nothing and lives only for the call.
struct CustomBarGroup
{
    juce::ToggleButton& toggle;
    juce::Label& caption;
    juce::Label& prefix;
    juce::Slider& slider;
    juce::Label& suffix;
};

void layoutCustomBarGroup (const CustomBarGroup& controls, juce::Rectangle<int> group, int pad, float s, int mode)
{
    const auto r = [s] (float value)
    { return scaledDesignValue (value, s); };
    const auto switchHeight = r (28);
    const auto switchWidth = switchWidthFor (switchHeight, mode);
    const auto contentWidth = workRowWidth (s) + switchWidth;
    // The row is centred in the group less its padding; a group narrower than the row starts it at
    // the padding and lets it run over on the right.
    const auto left = group.getX() + pad + juce::jmax (0, (group.getWidth() - 2 * pad - contentWidth) / 2);
    const auto captionY = group.getY() + r (2) + pad;

    controls.caption.setBounds (left, captionY, contentWidth, r (12));

    if (controls.caption.getJustificationType() != juce::Justification::centred)
        controls.caption.setJustificationType (juce::Justification::centred);

    // The switch row goes 3 units under the caption, lowered by half of any height the group has
    // to spare.
    const auto rowY = captionY + r (3) + r (12)
                      + juce::jmax (0, (group.getHeight() - 2 * pad - r (3) - r (2) - r (12) - switchHeight) / 2);
    controls.toggle.setBounds (left, rowY, switchWidth, switchHeight);

    const auto row = workRowLayout (left + switchWidth, s);
    // In the English interface the prefix is set against the number; otherwise it starts at its
    // left edge.
    const auto prefixJustification = isEnglishUi() ? juce::Justification::centredRight : juce::Justification::centredLeft;

    controls.prefix.setBounds (row.prefixX, rowY, row.prefixWidth, switchHeight);

    if (controls.prefix.getJustificationType() != prefixJustification)
        controls.prefix.setJustificationType (prefixJustification);

    controls.slider.setBounds (row.numberX, rowY, row.numberWidth, switchHeight);
    // Run on every layout because the slider rebuilds its buttons whenever its look changes.
    separateIncDecButtons (controls.slider);
    controls.suffix.setBounds (row.suffixX, rowY, row.suffixWidth, switchHeight);

    const juce::Font rowFont (makeUiFont (11.76f * s));
    setFontIfDifferent (controls.prefix, rowFont);
    setFontIfDifferent (controls.suffix, rowFont);
}
} // namespace

void CuewrightAudioProcessorEditor::layoutCustomStartBarGroup (juce::Rectangle<int> group, int pad)
{
    layoutCustomBarGroup ({ useCustomStartBarToggle, customStartBarLabel, customStartBarPrefixLabel, customStartBarSlider, customStartBarSuffixLabel },
                          group,
                          pad,
                          scale,
                          palette.mode);
}

void CuewrightAudioProcessorEditor::layoutCustomEndBarGroup (juce::Rectangle<int> group, int pad)
{
    layoutCustomBarGroup ({ useCustomEndBarToggle, customEndBarLabel, customEndBarPrefixLabel, customEndBarSlider, customEndBarSuffixLabel },
                          group,
                          pad,
                          scale,
                          palette.mode);
}

// The fitted font height is cached in barNumberFit and searched again only when the width, height,
// scale or sample changes.
void CuewrightAudioProcessorEditor::layoutBarNumberDisplay (juce::Rectangle<int> area, int top, int bottom)
{
    // With no room between top and bottom the label keeps its last bounds.
    if (bottom - top <= 0)
        return;

    const auto s = scale;
    const auto pad = scaledDesignValue (14.0f, s);
    const auto availableHeight = juce::jmax (1, bottom - top - 2 * pad);
    const auto availableWidth = juce::jmax (1, area.getWidth());
    // The sample goes through textBarNumber, so the fit measures the digits the label will show.
    const auto sample = textBarNumber ("888");

    auto& fit = barNumberFit;

    if (fit.availableWidth != availableWidth || fit.availableHeight != availableHeight || fit.scale != s || fit.sample != sample)
    {
        // Fitted to the three-digit sample, never outside 58 to 96 units: when even 58 does not
        // fit, 58 stays.
        float lo = 58.0f, hi = 96.0f;

        // Ten halvings shrink the 38-unit range to about 0.04 units; lo only ever moves to a size
        // that fits, so it stays at 58 when none does.
        for (int i = 0; i < 10; ++i)
        {
            const auto mid = (lo + hi) / 2.0f;

            if (measureDisplayTextHeight (sample, mid * s) <= (float) availableHeight
                && measureDisplayTextWidth (sample, mid * s) <= (float) availableWidth)
                lo = mid;
            else
                hi = mid;
        }

        // A new fit clears the measured text and height, which forces the measuring below.
        fit = { availableWidth, availableHeight, s, sample, lo, {}, 0 };
    }

    barFontHeight = fit.fontHeight;
    setFontIfDifferent (barDisplayLabel, makeDisplayFont (barFontHeight * s));

    const auto shown = barDisplayLabel.getText();
    // An empty label is measured with the sample, so its height does not drop to nothing.
    const auto text = shown.isEmpty() ? sample : shown;

    // The label's text height is measured again only when the shown text changes.
    if (fit.measuredText != text || fit.measuredHeight == 0)
    {
        fit.measuredText = text;
        fit.measuredHeight = juce::roundToInt (measureDisplayTextHeight (text, barFontHeight * s));
    }

    const auto height = fit.measuredHeight;
    // The label is centred in the space between top and bottom less the padding, at least one
    // pixel high.
    barDisplayLabel.setBounds (area.getX(), top + pad + (availableHeight - height) / 2, area.getWidth(), juce::jmax (1, height));
    // The spinner uses the same font height as the bar number it covers.
    generatingOverlay.setSpinnerFontHeight (barFontHeight);
}

void CuewrightAudioProcessorEditor::applyFonts()
{
    const auto s = scale;

    setFontIfDifferent (titleLabel, makeUiFont (26.0f * s, UiFontStyle::semibold));
    setFontIfDifferent (productNameLabel, makeUiFont (10.0f * s));
    setFontIfDifferent (projectBarLabel, makeUiFont (10.0f * s));
    setFontIfDifferent (statusMessageLabel, makeUiFont (11.0f * s));
    setFontIfDifferent (transportLabel, makeUiFont (12.0f * s));
    setFontIfDifferent (readoutHeadingsLabel, makeUiFont (12.0f * s));

    const juce::Font indicatorFont (makeUiFont (9.0f * s));
    setIndicatorFont (voicePackIndicator, indicatorFont);
    setIndicatorFont (announcementLanguageIndicator, indicatorFont);

    // barFontHeight is the last fitted value here; layoutBarNumberDisplay sets it again once the
    // new bounds are known.
    setFontIfDifferent (barDisplayLabel, makeDisplayFont (barFontHeight * s));

    for (auto* caption : { &clearCaption, &readingCaption, &barCaption, &timeSigCaption, &tempoCaption })
        setFontIfDifferent (*caption, makeUiFont (9.0f * s));

    setFontIfDifferent (customStartBarLabel, makeUiFont (9.5f * s));
    setFontIfDifferent (customEndBarLabel, makeUiFont (9.5f * s));

    for (auto* label : { &customStartBarPrefixLabel, &customStartBarSuffixLabel, &customEndBarPrefixLabel, &customEndBarSuffixLabel })
        setFontIfDifferent (*label, makeUiFont (11.76f * s));

    const auto boxWidth = scaledDesignValue (24.0f, s);
    const auto boxHeight = scaledDesignValue (14.0f, s);

    // The text box is set only when its position, editability or 24 x 14-unit size differs: left
    // of the number keys and not editable.
    for (auto* slider : { &customStartBarSlider, &customEndBarSlider })
        if (slider->getTextBoxPosition() != juce::Slider::TextBoxLeft || slider->isTextBoxEditable() == false
            || slider->getTextBoxWidth() != boxWidth || slider->getTextBoxHeight() != boxHeight)
            slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, boxWidth, boxHeight);
}

// The label is left-aligned, without border, at designHeight times the current scale, in the
// secondary text colour.
void CuewrightAudioProcessorEditor::setPlainLabel (juce::Label& label, const juce::String& text, float designHeight)
{
    label.setText (text, juce::dontSendNotification);

    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);

    setComponentStyle (label, ComponentStyles::plainLabel);

    // The row's prefix is exactly as wide as its text: no inset around it.
    if (! label.getBorderSize().isEmpty())
        label.setBorderSize ({});

    setFontIfDifferent (label, makeUiFont (designHeight * scale));
    label.setColour (juce::Label::textColourId, palette.textSecondary);
}

void CuewrightAudioProcessorEditor::setReadoutHeading (juce::Label& label, const juce::String& text)
{
    // Headings are centred at 12 design units, in the muted text colour.
    configureLabel (label, text, 12.0f, juce::Justification::centred);
    label.setColour (juce::Label::textColourId, palette.textMuted);
}

// Nothing is repainted while the work page is hidden, which the generate button's visibility
// shows.
void CuewrightAudioProcessorEditor::repaintStatusArea()
{
    if (! generateButton.isVisible())
        return;

    const auto grow = scaledDesignValue (18.0f, scale);
    const auto shadow = scaledDesignValue (8.0f, scale);
    // At s = 1 with the 74-unit panel, the repainted height is 74 + 2 x 18 + 8 = 118.
    const auto base = ! optionsPanelArea.isEmpty() ? optionsPanelArea : generateButton.getBounds();

    // The panel grown by 18 units on every side and 8 more at the bottom, where the button's
    // shadow falls.
    repaint (base.getX() - grow,
             base.getY() - grow,
             juce::jmax (0, base.getWidth() + 2 * grow),
             juce::jmax (0, base.getHeight() + 2 * grow) + shadow);
}

void CuewrightAudioProcessorEditor::updateCustomStartBarControls()
{
    // The toggle is enabled on every update; only the slider follows its state.
    useCustomStartBarToggle.setEnabled (true);

    const auto on = useCustomStartBarToggle.getToggleState();
    const auto alpha = on ? 1.0f : dimmedAlpha;
    customStartBarSlider.setEnabled (on);

    // The bars the processor keeps: those of the timeline, or up to 9999 without one.
    const auto status = processor.getStatus();
    // A timeline with 0 bars gives 1, no timeline gives 9999.
    const auto maximum = status.hasTimeline ? juce::jmax (1, status.totalBars) : 9999;

    if (maximum != lastSelectableBar (customStartBarSlider))
        setBarSliderRange (customStartBarSlider, maximum);

    // The start value is clamped quietly and not sent to the processor here.
    if ((double) maximum < customStartBarSlider.getValue())
        customStartBarSlider.setValue ((double) maximum, juce::dontSendNotification);

    for (auto* component : std::initializer_list<juce::Component*>{ &customStartBarSlider, &customStartBarLabel, &customStartBarPrefixLabel, &customStartBarSuffixLabel })
        component->setAlpha (alpha);
}

void CuewrightAudioProcessorEditor::updateCustomEndBarControls()
{
    useCustomEndBarToggle.setEnabled (true);

    const auto on = useCustomEndBarToggle.getToggleState();
    customEndBarSlider.setEnabled (on);

    // The end maximum comes from totalBars even without a timeline, so with none it is 1.
    const auto maximum = juce::jmax (1, processor.getStatus().totalBars);

    if (maximum != lastSelectableBar (customEndBarSlider))
        setBarSliderRange (customEndBarSlider, maximum);

    if ((double) maximum < customEndBarSlider.getValue())
    {
        customEndBarSlider.setValue ((double) maximum, juce::dontSendNotification);

        // A clamped end bar is sent only while its toggle is on; applyCustomEndBar does nothing
        // while the processor refuses an action.
        if (on)
            applyCustomEndBar();
    }

    const auto alpha = on ? 1.0f : dimmedAlpha;

    for (auto* component : std::initializer_list<juce::Component*>{ &customEndBarSlider, &customEndBarLabel, &customEndBarPrefixLabel, &customEndBarSuffixLabel })
        component->setAlpha (alpha);
}

// The stored bar options are read first, so the fields this row does not set keep their values;
// while the processor refuses an action the control keeps its value without being sent.
void CuewrightAudioProcessorEditor::applyCustomStartBar()
{
    if (! processor.canStartAction())
        return;

    auto options = processor.getStatus().settings.barOptions;
    options.useCustomStartBar = useCustomStartBarToggle.getToggleState();
    options.customStartBar = (juce::int32) customStartBarSlider.getValue();
    processor.setBarAnnouncementOptions (options);
}

void CuewrightAudioProcessorEditor::applyCustomEndBar()
{
    if (! processor.canStartAction())
        return;

    auto options = processor.getStatus().settings.barOptions;
    options.useCustomEndBar = useCustomEndBarToggle.getToggleState();
    options.customEndBar = (juce::int32) customEndBarSlider.getValue();
    processor.setBarAnnouncementOptions (options);
}

void CuewrightAudioProcessorEditor::applyAnnounceBarsToggle()
{
    // When the processor refuses the change, the switch goes back quietly to the stored value.
    const auto settings = processor.getStatus().settings;

    if (processor.canStartAction())
    {
        auto options = settings.barOptions;
        options.announceBars = announceBarsToggle.getToggleState();
        processor.setBarAnnouncementOptions (options);
    }
    else
    {
        setToggleQuietly (announceBarsToggle, settings.barOptions.announceBars);
    }
}

void CuewrightAudioProcessorEditor::applyPreviewToggles()
{
    if (processor.canStartAction())
    {
        // The options start from a default PreviewCueOptions, not the stored ones; only the two
        // announcement switches are set from the controls.
        PreviewCueOptions options;
        options.announceTempoPreview = tempoPreviewToggle.getToggleState();
        options.announceTimeSigPreview = timeSigPreviewToggle.getToggleState();
        processor.setPreviewCueOptions (options);
    }
    else
    {
        // A refused change puts both switches back to the stored options.
        const auto stored = processor.getStatus().settings.previewOptions;
        setToggleQuietly (tempoPreviewToggle, stored.announceTempoPreview);
        setToggleQuietly (timeSigPreviewToggle, stored.announceTimeSigPreview);
    }
}
