/*
 * Draws small interface text with a glow or an embossed look, and sizes and centres the embossed
 * multi-line blocks. A glow is the same text drawn three times in the same place at rising alpha,
 * then once at full strength. measureTextBlock and textBlockBounds use the same lines, font and
 * spacing as drawTextBlock, so a caller can reserve the area before painting. The block functions
 * treat any scale below 0.75 as 0.75.
 */
#include "ui/TextPaintHelpers.h"

#include "ui/UiFonts.h"

#include <cmath>

namespace
{
/** The text's lines without the empty ones ("\r\n" and "\n" both end a line). */
juce::StringArray nonEmptyLines (const juce::String& text)
{
    juce::StringArray lines;
    // addLines splits at "\n" and "\r\n"; removeEmptyStrings (false) drops only truly empty lines,
    // so a line of spaces still counts and takes a row.
    lines.addLines (text);
    lines.removeEmptyStrings (false);
    return lines;
}

juce::Font textBlockFont (float q)
{
    return juce::Font (makeUiFont (9.0f * q, UiFontStyle::regular));
}

/** As contrastingTextColour decides light or dark. */
bool isDarkBackground (juce::Colour background)
{
    // Rec. 709 luma weights on 0–1 channels with the same 0.45 threshold as contrastingTextColour,
    // so a background judged dark here gets near-white ink there; alpha is ignored.
    const auto luminance = 0.2126f * background.getFloatRed() + 0.7152f * background.getFloatGreen() + 0.0722f * background.getFloatBlue();
    return luminance <= 0.45f;
}
} // namespace

juce::Font makeMonospacedFont (float height)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain);
}

void drawGlowLine (juce::Graphics& g, juce::Rectangle<int> rect, const juce::String& text, juce::Colour colour, bool enabled, bool glow, float s)
{
    if (text.isEmpty() || rect.isEmpty())
        return;

    g.setFont (makeMonospacedFont (10.0f * s));

    if (glow && enabled)
    {
        // Passes run strongest first, all at the same spot: at colour alpha 255 the layers get
        // round(0.42·255)=107, then 71, then 36, and the full-colour draw lands on top.
        for (int n = 3; n >= 1; --n)
        {
            g.setColour (colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) n * 0.14f * (float) colour.getAlpha()))));
            g.drawText (text, rect, juce::Justification::centredLeft, false);
        }
    }

    // A disabled line gets a fixed alpha whatever the colour's own alpha, and never glows.
    g.setColour (enabled ? colour : colour.withAlpha ((juce::uint8) 0x2e));
    g.drawText (text, rect, juce::Justification::centredLeft, false);
}

void drawGlowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> rect, const juce::Font& font, juce::Colour textColour, juce::Colour glowColour, juce::Justification justification)
{
    if (text.isEmpty() || rect.isEmpty())
        return;

    g.setFont (font);

    // Same layering as drawGlowLine with a stronger factor: glow alpha 255 gives 138, 92 and 46.
    for (int n = 3; n >= 1; --n)
    {
        g.setColour (glowColour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) n * 0.18f * (float) glowColour.getAlpha()))));
        g.drawText (text, rect, justification, false);
    }

    g.setColour (textColour);
    g.drawText (text, rect, justification, false);
}

juce::Rectangle<int> measureTextBlock (const juce::String& text, float s)
{
    const auto lines = nonEmptyLines (text);

    if (lines.isEmpty())
        return {};

    // Sizes are rounded to integers: at s 1, pad is 12, gap 2 and row round(1.08·9)=10, so three
    // lines measure 34 high and the widest line plus 24 wide; the pad is horizontal only.
    const auto q = juce::jmax (s, 0.75f);
    const auto font = textBlockFont (q);
    const auto pad = juce::roundToInt (12.0f * q);
    const auto gap = juce::roundToInt (2.0f * q);
    const auto row = juce::roundToInt (1.08f * font.getHeight());

    auto widest = 0.0f;

    for (const auto& line : lines)
        widest = juce::jmax (widest, font.getStringWidthFloat (line));

    const auto n = lines.size();
    return { 0, 0, juce::roundToInt (widest) + 2 * pad, n * row + (n - 1) * gap };
}

juce::Rectangle<int> textBlockBounds (juce::Rectangle<int> area, const juce::String& text, float s)
{
    if (area.isEmpty() || text.isEmpty())
        return {};

    const auto block = measureTextBlock (text, s);

    if (block.isEmpty())
        return {};

    // Clipped to the area, then centred with integer halves: a 50-wide block in a 101-wide area at
    // x 0 starts at 50−25=25.
    const auto width = juce::jmin (block.getWidth(), area.getWidth());
    const auto height = juce::jmin (block.getHeight(), area.getHeight());
    return { area.getX() + area.getWidth() / 2 - width / 2, area.getY() + area.getHeight() / 2 - height / 2, width, height };
}

void drawTextBlock (juce::Graphics& g, juce::Rectangle<int> rect, const juce::String& text, const ThemePalette& palette, float s)
{
    const auto lines = nonEmptyLines (text);

    if (lines.isEmpty() || rect.isEmpty())
        return;

    const auto q = juce::jmax (s, 0.75f);
    const auto shadowOffset = juce::jmax (0.65f * q, 0.5f);
    const auto highlightOffset = juce::jmax (0.45f * q, 0.35f);
    const auto font = textBlockFont (q);
    const auto rowHeight = 1.08f * font.getHeight();
    const auto gap = 2.0f * q;

    const auto dark = isDarkBackground (palette.background);
    const auto shadow = juce::Colours::black.withAlpha ((juce::uint8) (dark ? 0x94 : 0x47));
    const auto highlight = juce::Colours::white.withAlpha ((juce::uint8) (dark ? 0x24 : 0x8c));
    const auto ink = dark ? contrastingTextColour (palette.background).withAlpha ((juce::uint8) 0x6b) : juce::Colour (0x851a1a1a);

    const auto n = (float) lines.size();
    const auto r = rect.toFloat();

    // Centred as a whole; a block taller than the rectangle overflows it equally above and below.
    auto top = r.getY() + (r.getHeight() - ((n - 1.0f) * gap + n * rowHeight)) / 2.0f;

    g.setFont (font);

    // Each line is drawn three times in its row: shadow shifted down, highlight shifted up, then
    // ink on top, each centred across the full rectangle width.
    for (const auto& line : lines)
    {
        g.setColour (shadow);
        g.drawText (line, juce::Rectangle<float> (r.getX(), top + shadowOffset, r.getWidth(), rowHeight), juce::Justification::centred);
        g.setColour (highlight);
        g.drawText (line, juce::Rectangle<float> (r.getX(), top - highlightOffset, r.getWidth(), rowHeight), juce::Justification::centred);
        g.setColour (ink);
        g.drawText (line, juce::Rectangle<float> (r.getX(), top, r.getWidth(), rowHeight), juce::Justification::centred);
        top += gap + rowHeight;
    }
}
