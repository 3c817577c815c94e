#include "ui/DialogHelpers.h"

#include "ui/TextLineBreaking.h"

#include "ui/DialogUnits.h"
#include "ui/TextLineBreaking.h"
#include "ui/UiFonts.h"

namespace
{
// The text of a dialog is laid out into this height, so no message is ever cut by the layout.
constexpr float unboundedLayoutHeight = 10000000.0f;

// Lines of a message lie this far apart beyond their own boxes.
constexpr int extraLineGap = 2;

// The dialog window keeps its content one pixel inside its edge on every side.
constexpr int windowEdge = 1;

// A juce::TextEditor lays its text out narrower than itself: its border (1 pixel left, 3 right),
// its left indent (4) and the 2 pixels it keeps free at the right edge; one pixel more, as
// the Chinese line breaks are made (setTextBrokenForEditor).
constexpr int editorTextInset = 11;

/** The width the message editor's text has in an editor of the given width: a message measured
    wider than it is wrapped lost its last line below the dialog's buttons. */
int messageTextWidth (int editorWidth)
{
    return editorWidth - editorTextInset;
}

/** The message's text width in a dialog of the nominal width. */
int nominalMessageTextWidth (const DialogUnits& u)
{
    return messageTextWidth (u.width - 2 * windowEdge - 2 * u.margin);
}
} // namespace

void drawDialogPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const ThemePalette& palette, float s)
{
    const auto corner = 10.0f * s;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x57));
    g.fillRoundedRectangle (bounds.translated (0.0f, 3.0f * s), corner + 2.0f);

    g.setColour (palette.surface);
    g.fillRoundedRectangle (bounds, corner);

    const juce::Rectangle<float> outline (bounds.getX() + 0.5f,
                                          bounds.getY() + 0.5f,
                                          juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                                          juce::jmax (bounds.getHeight() - 1.0f, 0.0f));
    g.setColour (palette.divider.withAlpha ((juce::uint8) 0xd9));
    g.drawRoundedRectangle (outline, corner, 1.0f);
}

void drawDialogTitle (juce::Graphics& g, juce::Rectangle<float> bounds, const ThemePalette& palette, float s, const juce::String& title)
{
    const auto u = DialogUnits::forScale (s);
    const auto width = juce::roundToInt (bounds.getWidth());

    g.setFont (makeUiFont ((float) u.title * 0.92f, UiFontStyle::semibold));
    g.setColour (palette.text);
    g.drawFittedText (title, u.margin, u.margin, width - 2 * u.margin, u.title, juce::Justification::centredLeft, 1, 0.0f);
}

void styleDialogButton (juce::TextButton& button, const ThemePalette& palette, bool primary)
{
    if (primary)
    {
        button.setColour (juce::TextButton::buttonColourId, palette.primaryButton);
        button.setColour (juce::TextButton::buttonOnColourId, palette.primaryButton.brighter (0.08f));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xf0ffffff));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
        return;
    }

    button.setColour (juce::TextButton::buttonColourId, palette.rowAlt);
    button.setColour (juce::TextButton::buttonOnColourId, palette.highlight);
    button.setColour (juce::TextButton::textColourOffId, palette.text);
    button.setColour (juce::TextButton::textColourOnId, palette.text);
}

void setupMessageEditor (juce::TextEditor& editor, const ThemePalette& palette, float s)
{
    const auto u = DialogUnits::forScale (s);

    editor.setMultiLine (true, true);
    editor.setReadOnly (true);
    editor.setCaretVisible (false);
    editor.setScrollbarsShown (false);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::textColourId, palette.textSecondary);

    const juce::Font font (makeUiFont (u.messageFontHeight, UiFontStyle::regular));
    editor.setFont (font);
    editor.applyFontToAllText (font);
}

void layoutMessageEditor (juce::TextEditor& editor, juce::Rectangle<int> area, float s, const juce::String& message)
{
    const auto u = DialogUnits::forScale (s);
    const auto w = area.getWidth();
    const auto h = area.getHeight();

    const auto top = juce::jmin (h, u.margin + u.title + u.gap);
    const auto reserve = u.gap + u.button + u.padding;
    const auto height = juce::jmax (h - top - juce::jmin (h - top, reserve), 0);
    const auto width = juce::jmax (w - 2 * u.margin, 0);

    // Measured at the nominal dialog width, as the dialog's height was.
    const auto needsScrolling = height < measureWrappedTextHeight (message, u.messageFontHeight, nominalMessageTextWidth (u));

    if (editor.areScrollbarsShown() != needsScrolling)
        editor.setScrollbarsShown (needsScrolling);

    editor.setBounds (area.getX() + u.margin, area.getY() + top, width, height);

    setTextBrokenForEditor (editor, message, needsScrolling);
}

void setTextBrokenForEditor (juce::TextEditor& editor, const juce::String& text, bool scrollbarShown)
{
    // The editor breaks lines only at spaces: a Chinese text gets its breaks between characters
    // here, for the width the editor's text has.
    auto broken = text;

    if (TextLineBreaking::containsCjk (text))
    {
        const auto scrollbar = scrollbarShown ? editor.getLookAndFeel().getDefaultScrollbarWidth() : 0;
        const auto textWidth = messageTextWidth (editor.getWidth()) - scrollbar;
        broken = TextLineBreaking::withLineBreaks (text, editor.getFont(), (float) juce::jmax (1, textWidth));
    }

    if (editor.getText() != broken)
        editor.setText (broken, false);
}

void layoutDialogButtonPair (juce::Rectangle<int> area, float s, juce::Button& left, juce::Button& right)
{
    const auto u = DialogUnits::forScale (s);
    const auto h = area.getHeight();

    const auto bottom = h - juce::jmin (h, u.padding);
    const auto top = area.getY() + bottom - juce::jmin (bottom, u.button);
    const auto inner = area.getWidth() - 2 * u.margin;
    const auto gap = u.buttonGap;
    const auto buttonWidth = inner > 0 ? (inner - gap) / 2 : -gap / 2;

    left.setBounds (area.getX() + u.margin, top, juce::jmax (buttonWidth, 0), u.button);
    right.setBounds (area.getX() + u.margin + buttonWidth + gap, top, juce::jmax (buttonWidth, 0), u.button);
}

int measureWrappedTextHeight (const juce::String& text, float fontHeight, int width)
{
    if (width < 1 || text.isEmpty())
        return 0;

    // Broken into lines first: Chinese as the message editor's text is (setTextBrokenForEditor),
    // and a word wider than the line between its characters, as the editor breaks it (a layout
    // keeps it whole on one line, and a long address measured one line short).
    const juce::Font font (makeUiFont (fontHeight, UiFontStyle::regular));
    juce::AttributedString attributed;
    attributed.append (TextLineBreaking::withLineBreaks (text, font, (float) width), font);
    attributed.setLineSpacing (2.0f);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setJustification (juce::Justification::left);

    juce::TextLayout layout;
    layout.createLayout (attributed, (float) width, unboundedLayoutHeight);

    const auto lines = layout.getNumLines();

    if (lines == 0)
        return 0;

    auto lineBoxes = layout.getLine (0).getLineBounds();

    for (int i = 1; i < lines; ++i)
        lineBoxes = lineBoxes.getUnion (layout.getLine (i).getLineBounds());

    const auto height = juce::roundToInt (lineBoxes.getHeight());
    return lines >= 2 ? height + extraLineGap * (lines - 1) : height;
}

int dialogMessageHeight (float s, const juce::String& message)
{
    const auto u = DialogUnits::forScale (s);
    // The window's edge takes its pixels from the message's area too.
    const auto measured = measureWrappedTextHeight (message, u.messageFontHeight, nominalMessageTextWidth (u));
    const auto text = juce::jmax (measured + 2 * windowEdge, u.minimumMessageHeight);
    return u.padding + text + 2 * u.gap + u.button + u.title + u.margin;
}
