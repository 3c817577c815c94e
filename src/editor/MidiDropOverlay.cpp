/*
 * Draws the MIDI drop prompt over the whole component. It lays a translucent wash over everything,
 * then a rounded, bordered card inset from the edges by the scale. Inside the card it draws two
 * centred text blocks: the import prompt in the upper 55 percent of the content area and a smaller
 * hint below it. Every inset, radius and font size is multiplied by the scale.
 */
#include "editor/MidiDropOverlay.h"

#include "support/InterfaceLabels.h"
#include "ui/TextLineBreaking.h"
#include "ui/UiFonts.h"

MidiDropOverlay::MidiDropOverlay()
{
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (true, true);
}

MidiDropOverlay::~MidiDropOverlay() = default;

void MidiDropOverlay::setThemePalette (const ThemePalette& newPalette)
{
    palette = newPalette;
    repaint();
}

void MidiDropOverlay::setScale (float newScale)
{
    // The scale is floored at 0.75, so insets and fonts never shrink below three quarters of their
    // base size.
    scale = juce::jmax (newScale, 0.75f);
    repaint();
}

void MidiDropOverlay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto s = scale;

    g.fillAll (palette.well.withAlpha ((juce::uint8) 0xd1));

    // The card sits 24*s in from each edge, and jmax keeps its size non-negative on a tiny
    // component. For example, at s = 1 a 400-wide component gives a 352-wide card.
    const juce::Rectangle<float> card (24.0f * s, 24.0f * s, juce::jmax (0.0f, w - 48.0f * s), juce::jmax (0.0f, h - 48.0f * s));
    g.setColour (palette.surface.withAlpha ((juce::uint8) 0xeb));
    g.fillRoundedRectangle (card, 14.0f * s);
    // The border uses the accent colour with the tactical palette and the alternate accent
    // otherwise.
    g.setColour ((palette.isTactical() ? palette.accent : palette.accentAlt).withAlpha ((juce::uint8) 0x8c));
    g.drawRoundedRectangle (card, 14.0f * s, 2.0f * s);

    // The content area is padded 28*s inside the card at each side and 24*s at top and bottom.
    // This is why left is 52*s (24 + 28) and the top is 48*s (24 + 24). A 352-wide card at s = 1
    // gives 296.
    const auto contentWidth = juce::jmax (0.0f, card.getWidth() - 56.0f * s);
    const auto contentHeight = juce::jmax (0.0f, card.getHeight() - 48.0f * s);
    // The prompt gets up to two lines in the upper 55 percent. The hint starts right below it and
    // gets up to three lines in the rest.
    const auto split = 0.55f * contentHeight;
    const auto left = juce::roundToInt (52.0f * s);
    const auto width = juce::roundToInt (contentWidth);

    g.setColour (palette.text);
    g.setFont (juce::Font (makeUiFont (18.0f * s, UiFontStyle::regular)));
    TextLineBreaking::drawFittedText (g, textReleaseToImportMidi(),
                                      juce::Rectangle<int> (left, juce::roundToInt (48.0f * s), width, juce::roundToInt (split)),
                                      juce::Justification::centred,
                                      2);

    g.setColour (palette.textSecondary);
    g.setFont (juce::Font (makeUiFont (12.0f * s, UiFontStyle::regular)));
    TextLineBreaking::drawFittedText (g, textMidiDropTempoHint(),
                                      juce::Rectangle<int> (left, juce::roundToInt (48.0f * s + split), width, juce::roundToInt (contentHeight - split)),
                                      juce::Justification::centred,
                                      3);
}
