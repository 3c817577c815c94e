/*
 * Computes the editor's pixel geometry from design units: values scaled by the interface scale s,
 * positions on a 512 x 98 grid over the header, and the bar-number row of prefix, number box and
 * suffix, whose widths depend on the interface language. Text is measured by laying it out as one
 * glyph line. The remaining helpers set up labels only where something differs, store a bar
 * slider's last choosable bar in the slider's own properties for reading back, and choose the
 * readiness caption.
 */
#include "editor/EditorLayoutHelpers.h"

#include "support/InterfaceLabels.h"
#include "support/UiLanguage.h"
#include "ui/UiFonts.h"

#include <cmath>

namespace
{
// Lays the text out as one glyph line at the origin; the bounding box includes whitespace glyphs,
// so trailing spaces add to the width.
juce::Rectangle<float> lineBounds (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true);
}
} // namespace

int scaledDesignValue (float value, float s)
{
    // Example: value 14 at s 1.25 gives 17.5, which rounds to 18.
    const float product = value * s;
    return (int) std::lround (product);
}

int headerGridX (juce::Rectangle<int> header, float value)
{
    // Example: a header 1024 wide gives factor 2, so gx (36) is 72.
    const float factor = (float) header.getWidth() / 512.0f;
    const float product = factor * value;
    return juce::roundToInt (product);
}

int headerGridY (juce::Rectangle<int> header, float value)
{
    const float factor = (float) header.getHeight() / 98.0f;
    const float product = factor * value;
    return juce::roundToInt (product);
}

int switchWidthFor (int height, int mode)
{
    // Example: a height of 92 gives 44 in mode 1 and 50 otherwise.
    return mode == 1 ? juce::roundToInt ((float) height / 46.0f * 22.0f)
                     : juce::roundToInt ((float) height / 62.0f * 34.0f);
}

juce::Rectangle<int> headerControlBounds (juce::Rectangle<int> header, int columnX, int columnWidth, int orientation)
{
    const auto width = orientation == 1 ? headerGridX (header, 36.0f) : headerGridX (header, 68.0f);
    const auto height = orientation == 1 ? headerGridY (header, 63.0f) : headerGridY (header, 36.0f);
    // The leftover column width is halved with integer division, so an odd remainder leaves the
    // extra pixel on the right. Example on a 512 x 98 header at the origin, column 100 wide at
    // 100, orientation 0: x = 100 + (100 - 68) / 2 = 116.
    const auto x = header.getX() + headerGridX (header, (float) columnX) + (headerGridX (header, (float) columnWidth) - width) / 2;
    // Same example: y = 26 + (64 - 36) / 2 = 40.
    const auto y = header.getY() + headerGridY (header, 26.0f) + (headerGridY (header, 64.0f) - height) / 2;
    return { x, y, width, height };
}

void placeHeaderCaption (juce::Component& caption, juce::Rectangle<int> header, juce::Rectangle<int> control)
{
    // A control narrower than 52 units gets a caption wider than itself, still centred on the
    // control's middle.
    const auto width = juce::jmax (control.getWidth(), headerGridX (header, 52.0f));
    caption.setBounds (control.getX() + control.getWidth() / 2 - width / 2,
                       header.getY() + headerGridY (header, 8.0f),
                       width,
                       headerGridY (header, 14.0f));
}

int workRowPrefixWidth (float s)
{
    if (! isEnglishUi())
        return scaledDesignValue (14.0f, s);

    // The prefix text is measured in the UI font at 11.76 units, so the box fits the English words
    // at every scale.
    const juce::Font font (makeUiFont (11.76f * s));
    return juce::roundToInt (lineBounds (font, textCustomStartBarPrefix()).getWidth()) + scaledDesignValue (1.0f, s);
}

int workRowSuffixWidth (float s)
{
    return isEnglishUi() ? 0 : scaledDesignValue (26.0f, s);
}

namespace
{
/** The number box of a custom bar row: a 24-unit text box and, beside it, the "-" and "+" keys side
    by side, each about 16 x 28 units (wide enough to hit with a pointer at the smallest size). */
constexpr float numberBoxUnits = 60.0f;
} // namespace

WorkRowLayout workRowLayout (int x, float s)
{
    WorkRowLayout row;
    row.prefixX = x;
    row.prefixWidth = workRowPrefixWidth (s);
    // Example in Chinese at s 1 with x 0: prefix 0 to 14, number box from 15, 60 wide, suffix from
    // 77, 26 wide.
    row.numberX = x + row.prefixWidth + scaledDesignValue (1.0f, s);
    row.numberWidth = scaledDesignValue (numberBoxUnits, s);
    row.suffixX = row.numberX + row.numberWidth + scaledDesignValue (2.0f, s);
    row.suffixWidth = workRowSuffixWidth (s);
    return row;
}

int workRowWidth (float s)
{
    // Room for the suffix is kept in both languages, so the groups do not move on a switch.
    return workRowPrefixWidth (s) + scaledDesignValue (1.0f, s) + scaledDesignValue (numberBoxUnits, s)
           + scaledDesignValue (2.0f, s) + scaledDesignValue (26.0f, s);
}

float measureDisplayTextWidth (const juce::String& text, float fontHeight)
{
    return lineBounds (makeDisplayFont (fontHeight), text).getWidth();
}

float measureDisplayTextHeight (const juce::String& text, float fontHeight)
{
    return lineBounds (makeDisplayFont (fontHeight), text).getHeight();
}

juce::Font makeDisplayFont (float height)
{
    return juce::Font (makeCjkFont (height)).withExtraKerningFactor (0.075f);
}

void configureLabel (juce::Label& label, const juce::String& text, float fontHeight, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);

    if (label.getJustificationType() != justification)
        label.setJustificationType (justification);

    const juce::Font font (makeUiFont (fontHeight));

    if (label.getFont() != font)
        label.setFont (font);
}

namespace
{
// Kept in the slider's properties, so lastSelectableBar needs no state of its own.
const juce::Identifier lastBarProperty ("cwLastSelectableBar");
} // namespace

void setBarSliderRange (juce::Slider& slider, int lastBar)
{
    // Example: lastBar 0 gives last 1 and end 2; a typed 1.6 rounds to 2 and the snap clamps it
    // back to 1.
    const auto last = juce::jmax (1, lastBar);
    const auto end = (double) juce::jmax (2, last);

    juce::NormalisableRange<double> range (
        1.0, end,
        [] (double start, double rangeEnd, double proportion) { return start + proportion * (rangeEnd - start); },
        [] (double start, double rangeEnd, double value) { return (value - start) / (rangeEnd - start); },
        [last] (double start, double, double value) { return juce::jlimit (start, (double) last, std::round (value)); });
    range.interval = 1.0; // the step of the increment and decrement buttons

    slider.getProperties().set (lastBarProperty, last);
    slider.setNormalisableRange (range);
}

int lastSelectableBar (const juce::Slider& slider)
{
    // A missing property reads as 1, and a stored value below 1 is raised to 1.
    return juce::jmax (1, (int) slider.getProperties().getWithDefault (lastBarProperty, 1));
}

juce::String readinessText (WorkflowState state, bool busy)
{
    return ! busy && (state == WorkflowState::Recorded || state == WorkflowState::Ready) ? textReady() : textNotReady();
}
