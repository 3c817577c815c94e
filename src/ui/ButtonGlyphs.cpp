/*
 * Draws small vector glyphs for buttons and menus. Most scale with the rectangle they get, while
 * the trash can keeps a fixed pixel size and the stepper snaps its bars to whole pixels.
 * drawLanguageGlyph reads the interface language to colour its labels and places them through
 * drawTextCentredAt. drawIndicatorArrow returns its width so a caller can lay out text beside it.
 */
#include "ui/ButtonGlyphs.h"

#include "support/UiLanguage.h"

#include <cmath>

void drawMuteGlyph (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour, bool muted)
{
    if (rect.isEmpty())
        return;

    // Drawn on a 28 x 28 grid stretched over the rectangle.
    const auto ux = rect.getWidth() / 28.0f;
    const auto uy = rect.getHeight() / 28.0f;
    // Captures rect and both units by reference and maps a grid point to pixels.
    const auto at = [&] (float a, float b)
    { return juce::Point<float> (rect.getX() + a * ux, rect.getY() + b * uy); };

    juce::Path speaker;
    // A rectangle from x 6 to 9.2 joined to a cone widening out to x 13.5.
    speaker.startNewSubPath (at (6.0f, 10.5f));
    speaker.lineTo (at (9.2f, 10.5f));
    speaker.lineTo (at (13.5f, 7.0f));
    speaker.lineTo (at (13.5f, 21.0f));
    speaker.lineTo (at (9.2f, 17.5f));
    speaker.lineTo (at (6.0f, 17.5f));
    speaker.closeSubPath();

    g.setColour (colour);
    g.fillPath (speaker);

    if (muted)
    {
        const auto from = at (8.0f, 8.0f);
        const auto to = at (22.0f, 20.0f);
        // The strike's thickness follows the width unit only.
        g.drawLine (from.x, from.y, to.x, to.y, 1.6f * ux);
        return;
    }

    // Two sound waves, each two cubic curves in grid units, scaled and moved to its offset.
    struct Wave
    {
        // Two control points and a midpoint for each curve, the end's y, and the wave's grid
        // offset.
        float c1x, c1y, c2x, c2y, midX, midY, c3x, c3y, c4x, c4y, endY, offsetX, offsetY;
    };

    const Wave waves[] = {
        { 0.9f, 0.9f, 1.4f, 2.1f, 1.4f, 3.4f, 1.4f, 4.7f, 0.9f, 5.9f, 6.8f, 16.5f, 11.5f },
        { 1.5f, 1.5f, 2.4f, 3.5f, 2.4f, 5.7f, 2.4f, 7.9f, 1.5f, 9.9f, 11.4f, 18.8f, 9.2f },
    };

    const juce::PathStrokeType stroke (1.6f * ux, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    for (const auto& w : waves)
    {
        juce::Path wave;
        // Each wave starts at its own origin, bulges right to its midpoint and returns to x = 0 at
        // endY; the first ends 6.8 grid units down.
        wave.startNewSubPath (0.0f, 0.0f);
        wave.cubicTo (w.c1x, w.c1y, w.c2x, w.c2y, w.midX, w.midY);
        wave.cubicTo (w.c3x, w.c3y, w.c4x, w.c4y, 0.0f, w.endY);

        const auto origin = at (w.offsetX, w.offsetY);
        // The transform scales grid units to pixels, then moves by the origin, which is already in
        // pixels, so the offset is not scaled twice.
        g.strokePath (wave, stroke, juce::AffineTransform::scale (ux, uy).translated (origin));
    }
}

void drawTrashGlyph (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour)
{
    if (rect.isEmpty())
        return;

    // A fixed 14.04-pixel box: the glyph keeps its size on every button.
    constexpr float box = 14.04f;
    // The box is centred on the rectangle whatever its size.
    const auto x0 = rect.getCentreX() - box / 2.0f;
    const auto y0 = rect.getCentreY() - box / 2.0f;

    g.setColour (colour);
    g.fillRoundedRectangle (x0 + 1.6848f, y0, 10.6704f, 1.9656f, 1.0f);            // lid
    g.drawLine (x0 + 5.3352f, y0 - 0.5616f, x0 + 8.7048f, y0 - 0.5616f, 1.6f);     // handle
    g.fillRoundedRectangle (x0 + 1.1232f, y0 + 3.0888f, 11.7936f, 10.9512f, 2.0f); // body

    // Darker slots read as grooves in the body.
    g.setColour (colour.darker (0.35f));

    // Three slots start at 28, 46 and 64 percent of the box, 3.93, 6.46 and 8.99 pixels from its
    // left.
    for (int i = 0; i < 3; ++i)
        g.fillRect (juce::Rectangle<float> (x0 + (0.28f + 0.18f * (float) i) * box, y0 + 5.06f, 1.1232f, 6.7897f));
}

void drawLanguageGlyph (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette, float unit, bool highlighted)
{
    const auto u = unit;
    // The glyph keeps a margin of 4u across and 3u down.
    const auto w = juce::jmax (rect.getWidth() - 4.0f * u, 0.0f);
    const auto h = juce::jmax (rect.getHeight() - 3.0f * u, 0.0f);
    const auto m = juce::jmin (w, h);

    // The negated test also returns when the size is NaN.
    if (! (m > 0.0f))
        return;

    // The language in force is the one in accent.
    const auto english = isEnglishUi();
    auto englishColour = english ? palette.accent : palette.textSecondary;
    auto chineseColour = english ? palette.textSecondary : palette.accent;

    if (highlighted)
    {
        englishColour = englishColour.brighter (0.08f);
        chineseColour = chineseColour.brighter (0.08f);
    }

    const auto centre = rect.getCentre();
    const auto diagonal = std::sqrt (w * w + h * h);

    g.setColour (palette.textMuted.withAlpha ((juce::uint8) 0xe0));
    g.drawLine (centre.x - 0.35f * w, centre.y + 0.35f * h, centre.x + 0.35f * w, centre.y - 0.35f * h, juce::jmax (0.95f * u, 0.75f));

    // Each label sits off the slash's middle, along its normal: "中" above left, "EN" below right.
    const juce::Point<float> offset (0.26f * m * h / diagonal, 0.26f * m * w / diagonal);

    // Font sizes follow the glyph but stop at 7.5u for the character and 7u for the letters.
    drawTextCentredAt (g, juce::Font (makeCjkFont (juce::jmin (0.3f * m, 7.5f * u))), juce::String::fromUTF8 ("中"), chineseColour, centre - offset);
    drawTextCentredAt (g, juce::Font (makeUiFont (juce::jmin (0.285f * m, 7.0f * u), UiFontStyle::semibold)), "EN", englishColour, centre + offset);
}

void drawTextCentredAt (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Colour colour, juce::Point<float> point)
{
    if (text.isEmpty())
        return;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Bounds of every glyph, whitespace included, taken after laying the line out at the origin.
    const auto bounds = glyphs.getBoundingBox (0, -1, true);
    // Moving by the difference puts the box's centre on the point, so the ink is centred rather
    // than the baseline.
    glyphs.moveRangeOfGlyphs (0, -1, point.x - bounds.getCentreX(), point.y - bounds.getCentreY());

    g.setColour (colour);
    glyphs.draw (g);
}

void drawStepperGlyph (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour, bool plus)
{
    if (rect.isEmpty())
        return;

    // Whole pixels keep the bars sharp, and the bars thicken with the size; arm and thickness share
    // their parity, so the bars cross exactly in the middle.
    const auto side = juce::jmin (rect.getWidth(), rect.getHeight());
    // The arm is half the shorter side, never under 5 pixels.
    auto arm = juce::jmax (5, juce::roundToInt (side * 0.5f));
    const auto thickness = juce::jmax (2, juce::roundToInt ((float) arm / 4.5f));

    // For side 24 the arm is 12 and thickness 3; the odd difference drops the arm to 11, so the
    // bar offset is 4 and the bars cross in the middle.
    if ((arm - thickness) % 2 != 0)
        --arm;
    const auto cx = juce::roundToInt (rect.getCentreX());
    const auto cy = juce::roundToInt (rect.getCentreY());
    // Integer halving keeps the bars on whole pixels around the rounded centre.
    const auto left = cx - arm / 2;
    const auto top = cy - arm / 2;
    const auto barOffset = (arm - thickness) / 2;

    g.setColour (colour);
    g.fillRect (left, top + barOffset, arm, thickness);

    if (plus)
        g.fillRect (left + barOffset, top, thickness, arm);
}

void drawTickMark (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour)
{
    if (rect.isEmpty())
        return;

    // The tick fills a centred square of 62 percent of the shorter side.
    const auto side = juce::jmin (rect.getWidth(), rect.getHeight()) * 0.62f;
    const auto box = juce::Rectangle<float> (side, side).withCentre (rect.getCentre());
    const auto at = [box] (float fx, float fy)
    { return juce::Point<float> (box.getX() + fx * box.getWidth(), box.getY() + fy * box.getHeight()); };

    juce::Path tick;
    tick.startNewSubPath (at (0.08f, 0.55f));
    tick.lineTo (at (0.38f, 0.84f));
    tick.lineTo (at (0.92f, 0.18f));

    g.setColour (colour);
    // The stroke is 16 percent of that square, at least 1.8 pixels.
    g.strokePath (tick, juce::PathStrokeType (juce::jmax (1.8f, side * 0.16f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

float drawIndicatorArrow (juce::Graphics& g, juce::Rectangle<float> rect, float size, bool pointingDown, juce::Colour colour)
{
    // The negated size test also returns when size is NaN.
    if (rect.isEmpty() || ! (size > 0.0f))
        return 0.0f;

    // Down: wider than high, as a menu's open mark; left: higher than wide.
    const auto width = pointingDown ? size * 1.2f : size * 0.9f;
    // Size 10 gives a 12 x 8 down arrow or a 9 x 11 left arrow.
    const auto height = pointingDown ? size * 0.8f : size * 1.1f;
    const auto x = rect.getX();
    const auto y = rect.getCentreY() - height / 2.0f;

    juce::Path arrow;

    if (pointingDown)
        arrow.addTriangle (x, y, x + width, y, x + width / 2.0f, y + height);
    else
        arrow.addTriangle (x + width, y, x + width, y + height, x, y + height / 2.0f);

    g.setColour (colour);
    g.fillPath (arrow);
    return width;
}
