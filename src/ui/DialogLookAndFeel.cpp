/*
 * Gives a dialog's own look-and-feel the theme colours and draws its button and option texts in
 * the interface font. applyPalette sets colour ids on the look-and-feel itself, so any widget
 * without its own colour for an id finds these. The button font scales with the button height, and
 * drawToggleButton keeps the framework's tick box with the text beside it.
 */
#include "ui/DialogLookAndFeel.h"

#include "ui/UiFonts.h"

DialogLookAndFeel::DialogLookAndFeel() = default;
DialogLookAndFeel::~DialogLookAndFeel() = default;

// Only these ids follow the theme; the button colours come from styleDialogButton, set on each
// button, which JUCE looks up before the look-and-feel.
void DialogLookAndFeel::applyPalette (const ThemePalette& palette)
{
    setColour (juce::ScrollBar::thumbColourId, palette.textMuted);
    setColour (juce::ScrollBar::trackColourId, juce::Colour (0x00000000));
    setColour (juce::ToggleButton::textColourId, palette.textSecondary);
    setColour (juce::ToggleButton::tickColourId, palette.accent);
    setColour (juce::ToggleButton::tickDisabledColourId, palette.textMuted);
    setColour (juce::TextEditor::highlightColourId, palette.highlight);
    setColour (juce::TextEditor::highlightedTextColourId, palette.text);
}

// At a 36-pixel button this gives 13.68; at 48 pixels, 18.24 is capped to 15.
juce::Font DialogLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // In proportion to the button, so the longest label ("Skip This Version") fits a third of the
    // dialog's width at every scale; never above the framework's 15.
    return makeUiFont (juce::jmin (15.0f, (float) buttonHeight * 0.38f), UiFontStyle::regular);
}

// At a 20-pixel button the font is 15 and the tick 16.5 square, 4 pixels in from the left and
// centred vertically.
void DialogLookAndFeel::drawToggleButton (juce::Graphics& g,
                                          juce::ToggleButton& button,
                                          bool shouldDrawButtonAsHighlighted,
                                          bool shouldDrawButtonAsDown)
{
    // The framework's tick box and text placement, with the text in the interface face.
    const auto fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const auto tickWidth = fontSize * 1.1f;

    drawTickBox (g,
                 button,
                 4.0f,
                 ((float) button.getHeight() - tickWidth) * 0.5f,
                 tickWidth,
                 tickWidth,
                 button.getToggleState(),
                 button.isEnabled(),
                 shouldDrawButtonAsHighlighted,
                 shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (makeUiFont (fontSize, UiFontStyle::regular));

    // After setColour, since setOpacity changes the alpha of the colour already set.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The text starts 10 pixels right of the rounded tick width and may wrap over up to 10 lines.
    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft,
                      10);
}
