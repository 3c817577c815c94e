// The window's two themes and what the editor paints itself: the body, frame and panels behind
// the children, and the golden rule, the state lamp or tag and the bar number over them.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "editor/EditorLayoutHelpers.h"
#include "editor/EditorThemeHelpers.h"
#include "engine/CuewrightAudioProcessor.h"
#include "ui/ComponentStyles.h"
#include "ui/PaintHelpers.h"
#include "ui/TextPaintHelpers.h"

#include <cmath>

namespace
{
/** The reading-mode selector's item of the Tactical reading. */
constexpr int tacticalModeItemId = 2;

bool hasPositiveSize (juce::Rectangle<int> r) noexcept { return r.getWidth() > 0 && r.getHeight() > 0; }
} // namespace

void CuewrightAudioProcessorEditor::applyTheme (int mode)
{
    themeMode = mode;
    palette = makeThemePalette (mode);

    lookAndFeel.applyTheme (mode);
    lookAndFeel.setScale (scale);
    settingsPanel.setThemePalette (mode);

    waveformView.setThemeMode (mode);
    waveformView.setScale (scale);
    midiDropOverlay.setThemePalette (palette);
    midiDropOverlay.setScale (scale);

    // Lying slide switches in Standard; the look-and-feel's upright aviation switch in Tactical.
    for (auto* toggle : { &announceBarsToggle, &timeSigPreviewToggle, &tempoPreviewToggle })
        setComponentStyle (*toggle, ComponentStyles::horizontalSwitch, palette.mode == 0);

    setVerticalSwitchStyle (useCustomStartBarToggle, palette);
    setVerticalSwitchStyle (useCustomEndBarToggle, palette);

    // A slider copies its text box's colours from the look-and-feel when it builds the box: build
    // it again, or a switched theme keeps the old theme's box.
    for (auto* slider : { &customStartBarSlider, &customEndBarSlider })
        slider->sendLookAndFeelChange();

    applyLabelColours();
    updateReadingModeComboColours();
    applyFonts();

    // The layout depends on the theme (lamp box, switch orientation and widths).
    repaint();

    if (getWidth() > 0)
        resized();

    for (auto* child : getChildren())
        child->repaint();
}

void CuewrightAudioProcessorEditor::applyLabelColours()
{
    const auto setTextColour = [] (juce::Label& label, juce::Colour colour)
    { label.setColour (juce::Label::textColourId, colour); };

    setTextColour (titleLabel, palette.text);

    for (auto* label : { &productNameLabel, &projectBarLabel, &clearCaption, &readingCaption, &barCaption, &timeSigCaption, &tempoCaption, &customStartBarLabel, &customEndBarLabel })
        setTextColour (*label, palette.textMuted);

    for (auto* label : { &statusMessageLabel, &customStartBarPrefixLabel, &customStartBarSuffixLabel, &customEndBarPrefixLabel, &customEndBarSuffixLabel })
        setTextColour (*label, palette.textSecondary);

    setTextColour (transportLabel, selectorTextColour (palette));
    setTextColour (readoutHeadingsLabel, selectorTextColour (palette));

    // The label only carries the bar number's text and bounds; paintOverChildren draws it.
    setTextColour (barDisplayLabel, juce::Colours::transparentBlack);

    voicePackIndicator.setBracketed (palette.isTactical());
    voicePackIndicator.setTextColour (themeAccentColour (palette));
    announcementLanguageIndicator.setTextColour (palette.accent);
}

void CuewrightAudioProcessorEditor::updateReadingModeComboColours()
{
    auto colour = readingModeBox.getSelectedId() == tacticalModeItemId ? tacticalAccentColour() : themeAccentColour (palette);

    if (! readingModeBox.isEnabled()) // itself or through a disabled parent
        colour = colour.withAlpha ((juce::uint8) 0x73);

    readingModeBox.setColour (juce::ComboBox::textColourId, colour);

    for (auto* child : readingModeBox.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setColour (juce::Label::textColourId, colour);

    // The box's label takes its colours when the box lays it out.
    readingModeBox.resized();
}

void CuewrightAudioProcessorEditor::paint (juce::Graphics& g)
{
    hostSizeFollower.editorPainted();

    const auto mode = palette.mode;
    const auto bounds = getLocalBounds();

    {
        // Pixels that a later step covers with opaque colour need not be painted before it: the
        // bar-number display's well (Work page) hides everything of the window body below it.
        juce::Graphics::ScopedSaveState saved (g);

        if (page != EditorPage::settings && hasPositiveSize (displayArea))
            g.excludeClipRegion (texturedPanelOpaqueArea (displayArea.toFloat()));

        {
            // The screen background covers the screen (Tactical: the whole window) next.
            juce::Graphics::ScopedSaveState backdropOnly (g);
            g.excludeClipRegion (palette.isTactical() ? bounds : bounds.reduced (12));

            if (! g.isClipEmpty())
                drawWindowBackdrop (g, bounds.toFloat(), mode);
        }

        drawScreenBackground (g, bounds, palette);
        drawWindowBezel (g, bounds.toFloat(), mode);
    }

    if (hasPositiveSize (tabWellArea))
        drawWellBox (g, tabWellArea.toFloat(), palette);

    if (page == EditorPage::settings)
        return;

    if (hasPositiveSize (displayArea))
        drawTexturedPanel (g, displayArea.toFloat(), palette);

    if (hasPositiveSize (headerArea))
    {
        const auto header = headerArea.toFloat();
        drawHeaderPanel (g, header, mode);
        drawHeaderSlots (g, header, palette, clearButton.getBounds(), readingModeBox.getBounds());

        // Rules between the first and second and between the second and third header column.
        const auto inset = juce::roundToInt (header.getHeight() / 98.0f * 8.0f);
        const auto y0 = headerArea.getY() + inset;
        const auto y1 = headerArea.getBottom() - inset;
        const auto x1 = headerArea.getX() + juce::roundToInt (header.getWidth() / 512.0f * 88.0f);
        const auto x2 = headerArea.getX() + juce::roundToInt (header.getWidth() / 512.0f * 272.0f);

        if (y1 > y0)
        {
            g.setColour (palette.isTactical() ? palette.divider.withAlpha ((juce::uint8) 0x59) : juce::Colours::black.withAlpha ((juce::uint8) 0x61));
            g.fillRect (x1, y0, 1, y1 - y0);
            g.fillRect (x2, y0, 1, y1 - y0);

            if (! palette.isTactical())
            {
                g.setColour (juce::Colour (0x1f4a5664)); // a highlight beside each rule
                g.drawVerticalLine (x1 + 1, (float) y0, (float) y1);
                g.drawVerticalLine (x2 + 1, (float) y0, (float) y1);
            }
        }
    }

    if (hasPositiveSize (optionsPanelArea))
    {
        const auto panel = optionsPanelArea.toFloat();
        drawScaledModePanel (g, panel, mode, scale);
        drawSplitPanels (g, panel, palette, scale, startGroupArea, endGroupArea, groupDividerX1, groupDividerX2, groupDividerTop, groupDividerBottom);
    }

    const auto button = generateButton.getBounds().toFloat();
    const auto buttonShown = generateButton.isVisible();
    const auto buttonCorner = primaryButtonCornerSize (button, scale, palette.isTactical());

    // The shadow lies under the waveform frame, the halo over it.
    if (buttonShown && generateButton.isEnabled() && ! generateButton.isDown())
        drawPrimaryButtonShadow (g, button, scale, true, buttonCorner);

    if (hasPositiveSize (waveformFrameArea))
        drawDisplayWindow (g, waveformFrameArea.toFloat(), palette);

    if (buttonShown)
        drawPrimaryButtonWell (g, button, scale, generateButton.isEnabled(), buttonCorner, mode);
}

void CuewrightAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // Nothing may shine through a dialog or the drop overlay.
    if (midiDropOverlay.isVisible() || juce::Component::getCurrentlyModalComponent() != nullptr)
        return;

    if (page != EditorPage::settings)
    {
        if (hasPositiveSize (displayArea))
        {
            const auto pad = (int) std::lround (6.0f * scale);
            const auto rowX = (float) (displayArea.getX() + pad);
            const auto rowWidth = (float) juce::jmax (0, displayArea.getWidth() - 2 * pad);
            const auto y = (float) (int) ((float) displayArea.getY() + (float) pad + (float) barNumberAreaHeight);
            drawGoldenRule (g, rowX, rowWidth, y, palette);
        }

        if (hasPositiveSize (stateLampArea))
            paintStateDisplay (g);

        // While the generating display or the busy overlay is up, its spinner takes the number's place.
        const auto barText = barDisplayLabel.getText();

        if (barText.isNotEmpty() && barDisplayLabel.isVisible() && generatingDisplay == 0 && ! busyOverlayShown)
            drawGlowText (g, barText, barDisplayLabel.getBounds(), makeDisplayFont (barFontHeight * scale), palette.accent, palette.accentGlow, juce::Justification::centred);
    }

    // The ring of the focused control lies over everything of the page; none over the overlay that
    // dims the controls while they cannot be used.
    if (! isOverlayShowing())
        focusRing.paint (g, palette);
}

void CuewrightAudioProcessorEditor::paintStateDisplay (juce::Graphics& g)
{
    const auto transport = processor.getTransportDisplay();
    const auto look = stateDisplayLook (palette,
                                        lastState,
                                        animationTick,
                                        generatingDisplay != 0 || busyOverlayShown,
                                        transport,
                                        processor.getHostKind() == HostKind::cubase,
                                        juce::Time::getMillisecondCounterHiRes());

    if (palette.isTactical())
    {
        if (look.tag.isNotEmpty())
            drawGlowLine (g, stateLampArea, look.tag, look.colour, look.on, look.glow, scale);

        return;
    }

    const juce::Point<float> centre ((float) (stateLampArea.getX() + stateLampArea.getWidth() / 2),
                                     (float) (stateLampArea.getY() + stateLampArea.getHeight() / 2));
    drawLed (g, centre, 4.0f * scale, look.colour, look.on, look.glow);
}
