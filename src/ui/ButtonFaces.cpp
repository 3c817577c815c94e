/*
 * Paints button faces from paths and gradients, scaling every offset by a unit u taken from the
 * rectangle's height. drawPrimaryFace stacks its layers in a fixed order: the recess (Standard
 * only), face fill and texture, the raised shade, highlight gradients, the outline, a lamp ring
 * drawn in two halves through clipToHalf, then one state overlay. drawRecessBody paints a dark
 * body and hands its inset rectangle and unit to drawKeycap. Every clip is undone by a
 * ScopedSaveState, in the helper itself or, for clipToHalf, in its caller.
 */
#include "ui/ButtonFaces.h"

#include "ui/EmbeddedImages.h"
#include "ui/PaintHelpers.h"

#include <cmath>

namespace
{
/** Vertical gradient from the top centre of the rectangle to its bottom centre. */
juce::ColourGradient verticalGradient (juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom)
{
    // The last argument false makes the gradient linear, not radial.
    return juce::ColourGradient (top, r.getCentreX(), r.getY(), bottom, r.getCentreX(), r.getBottom(), false);
}

/** Vertical gradient that runs only between two fractions of the rectangle's height (the
    colours hold beyond them). */
juce::ColourGradient partialVerticalGradient (juce::Rectangle<float> r, float fromFraction, juce::Colour from, float toFraction, juce::Colour to)
{
    // For a 62-pixel-high rectangle, fractions 0.52 and 1.0 run the gradient from 32.24 pixels
    // below the top to the bottom edge.
    return juce::ColourGradient (from, r.getCentreX(), r.getY() + fromFraction * r.getHeight(), to, r.getCentreX(), r.getY() + toFraction * r.getHeight(), false);
}

/** The colour with its alpha byte set and its red, green and blue kept, so a fade to it does
    not pass through grey. */
juce::Colour clear (juce::Colour c) { return c.withAlpha ((juce::uint8) 0); }

// Clamping before the byte cast keeps an out-of-range value such as 300 at 255 instead of letting
// it wrap.
juce::Colour withAlphaByte (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha)); }

/** An alpha fraction as a byte: f x 255, rounded and clamped. */
int alphaByteOf (double fraction) { return juce::jlimit (0, 255, (int) std::lround (fraction * 255.0)); }

// reduceClipRegion can only narrow the clip, so callers hold a ScopedSaveState to widen it again
// afterwards.
void clipToRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize)
{
    juce::Path p;
    p.addRoundedRectangle (r, cornerSize);
    g.reduceClipRegion (p);
}

const juce::Colour shadowInk (0xff080c10u);
} // namespace

//==============================================================================
void drawPrimaryFace (juce::Graphics& g, juce::Rectangle<float> rect, bool enabled, bool down, bool highlighted, bool tactical)
{
    if (rect.isEmpty())
        return;

    // A 62-pixel-high button gives u = 1 and a 31-pixel one gives u = 0.5, so every layer keeps
    // its proportions.
    const auto u = rect.getHeight() / 62.0f;
    // A disabled button held down does not sink.
    const auto press = down && enabled ? 0.75f * u : 0.0f;
    const auto white = juce::Colours::white;
    const auto black = juce::Colours::black;

    float outerCorner = 0.0f, faceCorner = 0.0f;
    juce::Rectangle<float> face;

    if (tactical)
    {
        // No outer recess: the face is the whole rectangle, only slightly rounded.
        outerCorner = juce::jmin (0.14f * rect.getHeight(), 6.0f * u);
        // Only the face moves with press; the rectangle stays put, so a pressed Tactical face
        // reaches 0.75u below it.
        face = rect.translated (0.0f, press);
        // For height 62 the outer corner is min(8.68, 6) = 6 and the face corner 5.25, never below
        // 2.
        faceCorner = juce::jmax (outerCorner - 0.75f * u, 2.0f);
    }
    else
    {
        // A pill-shaped recess around a pill-shaped face.
        outerCorner = juce::jmin (rect.getWidth(), rect.getHeight()) / 2.0f;
        auto recess = verticalGradient (rect, juce::Colour (0xff1a2834u), juce::Colour (0xff0a1018u));
        recess.addColour (0.38, juce::Colour (0xff141e28u));
        recess.addColour (0.68, juce::Colour (0xff101820u));
        g.setGradientFill (recess);
        g.fillRoundedRectangle (rect, outerCorner);
        drawStandardFaceTexture (g, rect, outerCorner);

        // The face is inset 6.5u on every side, so a 62-high button has a 49-high face.
        face = rect.reduced (6.5f * u).translated (0.0f, press);
        // Half the shorter side makes the face a pill, as the recess around it.
        faceCorner = juce::jmin (face.getWidth(), face.getHeight()) / 2.0f;
    }

    // Face fill and texture.
    if (tactical)
    {
        auto fill = verticalGradient (face, juce::Colour (0xff3d7840u), juce::Colour (0xff1a3220u));
        fill.addColour (0.38, juce::Colour (0xff326838u));
        fill.addColour (0.68, juce::Colour (0xff285830u));
        g.setGradientFill (fill);
        g.fillRoundedRectangle (face, faceCorner);
        drawTacticalFaceTexture (g, face, faceCorner);
    }
    else
    {
        auto fill = verticalGradient (face, juce::Colour (0xff2a4854u), juce::Colour (0xff182830u));
        fill.addColour (0.42, juce::Colour (0xff223c48u));
        fill.addColour (0.72, juce::Colour (0xff1c343eu));
        g.setGradientFill (fill);
        g.fillRoundedRectangle (face, faceCorner);
        drawStandardFaceTexture (g, face, faceCorner);
    }

    // The soft shade of a raised face (gone while it is held down).
    if (! down)
    {
        g.setColour (juce::Colour (0x29080c10u));
        // Two darker copies below and slightly wider than the face give it a soft cast shadow.
        g.fillRoundedRectangle (face.translated (0.0f, 2.0f * u), faceCorner);
        g.setColour (juce::Colour (0x1a080c10u));
        // This copy is widened by 0.6u on each side and lowered by u, its corner grown to match.
        g.fillRoundedRectangle ({ face.getX() - 0.6f * u, face.getY() + u, face.getWidth() + 1.2f * u, face.getHeight() }, faceCorner + 0.6f * u);
    }

    if (! tactical)
    {
        // The save state drops the recess clip before the face's own clip is set below.
        juce::Graphics::ScopedSaveState state (g);
        clipToRoundedRectangle (g, rect, outerCorner);
        // A white sheen fades out over the top 32 percent, and a dark shade rises from 52 percent
        // to the bottom.
        g.setGradientFill (partialVerticalGradient (rect, 0.0f, white.withAlpha ((juce::uint8) 0x0f), 0.32f, clear (white)));
        g.fillRoundedRectangle (rect, outerCorner);
        g.setGradientFill (partialVerticalGradient (rect, 0.52f, clear (shadowInk), 1.0f, juce::Colour (0x38080c10u)));
        g.fillRoundedRectangle (rect, outerCorner);
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        clipToRoundedRectangle (g, face, faceCorner);
        g.setGradientFill (partialVerticalGradient (face, 0.0f, white.withAlpha ((juce::uint8) 0x14), 0.5f, clear (white)));
        g.fillRoundedRectangle (face, faceCorner);
        g.setGradientFill (partialVerticalGradient (face, 0.0f, white.withAlpha ((juce::uint8) 0x1c), 0.38f, clear (white)));
        g.fillRoundedRectangle (face, faceCorner);
        g.setGradientFill (partialVerticalGradient (face, 0.68f, clear (shadowInk), 1.0f, juce::Colour (0x14080c10u)));
        g.fillRoundedRectangle (face, faceCorner);
        drawClippedHighlightLine (g, face, faceCorner, 1.1f * u, u, white.withAlpha ((juce::uint8) 0x2e));
    }

    g.setColour (juce::Colour (0x57080c10u));
    // The dark outline sits 0.35u outside the face, with a corner grown by the same amount.
    g.drawRoundedRectangle (face.expanded (0.35f * u), faceCorner + 0.35f * u, 1.8f * u);

    // The lamp ring: a brighter top half and a warmer (Standard) or yellower (Tactical) bottom.
    const auto topAlpha = alphaByteOf (enabled ? 0.62 : 0.28);
    // Enabled gives bytes 158 and 140, disabled 71 and 61.
    const auto bottomAlpha = alphaByteOf (enabled ? 0.55 : 0.24);
    const auto topColour = withAlphaByte (juce::Colour (tactical ? 0xffe0f878u : 0xff7ae8f8u), topAlpha);
    const auto bottomColour = withAlphaByte (juce::Colour (tactical ? 0xffb8e848u : 0xfff5c878u), bottomAlpha);

    // Each pass gets its own save state, so the top-half clip is gone before the bottom-half clip
    // is set.
    for (const auto topHalf : { true, false })
    {
        juce::Graphics::ScopedSaveState state (g);
        clipToHalf (g, face, faceCorner, topHalf);
        g.setColour (topHalf ? topColour : bottomColour);
        // Inset by 0.2u so the ring lies just inside the face edge drawn above.
        g.drawRoundedRectangle (face.reduced (0.2f * u), faceCorner - 0.2f * u, 1.05f * u);
    }

    if (! tactical)
    {
        g.setColour (juce::Colour (0x8c0c141cu));
        // Inset by half a pixel so the thin rim stroke stays inside the rectangle.
        g.drawRoundedRectangle (rect.reduced (0.5f), outerCorner - 0.5f, 0.75f * u);
    }

    // State overlay: pressed wins over disabled, disabled over hovered.
    const auto overlayArea = tactical ? face : rect;
    const auto overlayCorner = tactical ? faceCorner : outerCorner;

    // The pressed shade covers only the face, in both themes; the other overlays cover the whole
    // rectangle in Standard.
    if (down && enabled)
    {
        g.setColour (black.withAlpha ((juce::uint8) 0x1f));
        g.fillRoundedRectangle (face, faceCorner);
    }
    else if (! enabled)
    {
        g.setColour (black.withAlpha ((juce::uint8) 0x52));
        g.fillRoundedRectangle (overlayArea, overlayCorner);
    }
    else if (highlighted)
    {
        g.setColour (white.withAlpha ((juce::uint8) 0x08));
        g.fillRoundedRectangle (overlayArea, overlayCorner);
    }
}

void drawStandardFaceTexture (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize)
{
    if (rect.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    clipToRoundedRectangle (g, rect, cornerSize);
    drawRoundedTexture (g, rect, cornerSize, getEmbeddedImage (EmbeddedImageId::buttonFaceStandard), 0.46f);

    // A fixed speckle (no random source, so every repaint is the same): a counter stepped by a
    // constant picks each dot's place and shade; most dots are left out, a few dark, fewer light.
    const auto width = rect.getWidth();
    const auto height = rect.getHeight();
    // A 100 x 62 face gives 86.8, rounded to 87 dots; small faces still get 24.
    const auto dots = juce::jmax (24, (int) std::lround (width * height * 0.014f));
    juce::uint32 counter = 0xC005u;

    // The counter is unsigned, so stepping past its maximum wraps with defined behaviour and the
    // pattern stays the same.
    for (int i = 0; i < dots; ++i, counter += 0x2635u)
    {
        // Two different bit ranges of the counter give x and y, both within the rectangle.
        const auto x = rect.getX() + (float) (counter % 9973u) / 9973.0f * width;
        const auto y = rect.getY() + (float) ((counter >> 11) % 9973u) / 9973.0f * height;
        // Eight bits of the counter give a shade from 0 to 1 that decides the dot's kind.
        const auto v = (float) ((counter >> 4) & 0xffu) / 255.0f;

        // Dark dots get alpha bytes from 15 at v = 0 to 20 at v = 0.32; v from 0.32 to 0.9 draws
        // nothing.
        if (v < 0.32f)
        {
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) alphaByteOf (v * 0.06 + 0.06)));
            g.fillRect (juce::Rectangle<float> (x, y, 1.0f, 1.0f));
        }
        else if (v > 0.9f)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x08));
            g.fillRect (juce::Rectangle<float> (x, y, 0.75f, 0.75f));
        }
    }
}

void drawTacticalFaceTexture (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize)
{
    if (rect.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    clipToRoundedRectangle (g, rect, cornerSize);
    drawRoundedTexture (g, rect, cornerSize, getEmbeddedImage (EmbeddedImageId::buttonFaceTactical), 0.38f);
    g.setColour (juce::Colour (0x0a6bff6bu));
    // A faint tint over the texture, clipped with it to the rounded rectangle.
    g.fillRoundedRectangle (rect, cornerSize);
}

//==============================================================================
void drawRecessBody (juce::Graphics& g, juce::Rectangle<float> rect, bool groove)
{
    if (rect.isEmpty())
        return;

    // A 28-pixel-high body gives u = 1.
    const auto u = rect.getHeight() / 28.0f;
    const auto shorter = juce::jmin (rect.getWidth(), rect.getHeight());
    const auto corner = shorter / 2.0f;

    g.setGradientFill (verticalGradient (rect, juce::Colour (0xff101010u), juce::Colour (0xff020202u)));
    g.fillRoundedRectangle (rect, corner);

    // A faint lit lower lip.
    g.setColour (juce::Colour (0x243a3a38u));
    // The lip stops 14 percent of the shorter side short of each end and sits u above the bottom.
    g.drawLine (rect.getX() + 0.14f * shorter, rect.getBottom() - u, rect.getRight() - 0.14f * shorter, rect.getBottom() - u, 0.75f * u);

    // The keycap sits 3u inside the body and gets the same u, so its strokes match the body's.
    drawKeycap (g, rect.reduced (3.0f * u), u, groove);
}

void drawKeycap (juce::Graphics& g, juce::Rectangle<float> rect, float unit, bool groove)
{
    if (rect.isEmpty())
        return;

    const auto u = unit;
    const auto corner = juce::jmin (rect.getWidth(), rect.getHeight()) / 2.0f;
    const auto cx = rect.getCentreX();

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    // A dark copy lowered by 0.75u reads as the keycap's shadow.
    g.fillRoundedRectangle (rect.translated (0.0f, 0.75f * u), corner);

    auto body = verticalGradient (rect, juce::Colour (0xff323a44u), juce::Colour (0xff181e26u));
    body.addColour (0.45, juce::Colour (0xff262e38u));
    g.setGradientFill (body);
    g.fillRoundedRectangle (rect, corner);

    // Darkens the top 55 percent of the keycap, fading to clear.
    g.setGradientFill (partialVerticalGradient (rect, 0.0f, juce::Colours::black.withAlpha ((juce::uint8) 0x47), 0.55f, clear (juce::Colours::black)));
    g.fillRoundedRectangle (rect, corner);

    drawClippedHighlightLine (g, rect, corner, 0.85f * u, u, juce::Colours::white.withAlpha ((juce::uint8) 0x1a));

    g.setColour (juce::Colour (0x804a5664u));
    g.drawRoundedRectangle (rect, corner, 0.75f * u);

    if (groove)
    {
        // The groove stops 4u short of the top and bottom edges.
        const auto top = rect.getY() + 4.0f * u;
        const auto bottom = rect.getBottom() - 4.0f * u;
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xb2));
        g.drawLine (cx, top, cx, bottom, u);
        g.setColour (juce::Colour (0x38566474u));
        // A lighter line half a unit to the right of the dark one gives the groove a lit edge.
        g.drawLine (cx + 0.5f * u, top, cx + 0.5f * u, bottom, 0.75f * u);
    }
}

void drawClippedHighlightLine (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, float yOffset, float thickness, juce::Colour colour)
{
    const auto x1 = rect.getX() + cornerSize;
    const auto x2 = rect.getRight() - cornerSize;

    // The line is skipped when less than half a pixel lies between the corners, as on a pill whose
    // corners meet; the negated test also skips when a value is NaN.
    if (! (x1 + 0.5f < x2))
        return;

    juce::Graphics::ScopedSaveState state (g);
    clipToRoundedRectangle (g, rect, cornerSize);
    g.setColour (colour);
    g.drawLine (x1, rect.getY() + yOffset, x2, rect.getY() + yOffset, thickness);
}

void clipToHalf (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, bool topHalf)
{
    clipToRoundedRectangle (g, rect, cornerSize);

    // Integer bounds let the halves meet on whole pixel rows.
    const auto r = rect.getSmallestIntegerContainer();
    const auto halfHeight = (float) r.getHeight() / 2.0f;

    // Each half reaches 3 pixels past the sides so stroke edges are not cut. For y = 10 and height
    // 49 the top half ends at row 35 and the bottom starts at row 34, so the halves overlap by one
    // row and leave no gap.
    const auto half = topHalf ? juce::Rectangle<int> (r.getX() - 3, r.getY() - 3, juce::jmax (r.getWidth() + 6, 0), juce::jmax ((int) std::lround (halfHeight) + 3, 0))
                              : juce::Rectangle<int> (r.getX() - 3, (int) std::lround ((float) r.getY() + halfHeight) - 1, juce::jmax (r.getWidth() + 6, 0), juce::jmax (r.getHeight() + 9, 0));
    g.reduceClipRegion (half);
}

//==============================================================================
void drawCheckbox (juce::Graphics& g, juce::Rectangle<float> rect, bool ticked, bool down, bool highlighted, const ThemePalette& palette)
{
    if (rect.isEmpty())
        return;

    // The face is drawn in its on state when ticked.
    drawButtonFace (g, rect, palette, ticked, down, highlighted);

    if (! ticked)
        return;

    // The tick's points are fractions of a square inset by 4 pixels.
    const auto inner = rect.reduced (4.0f);
    const auto at = [inner] (float fx, float fy)
    { return juce::Point<float> (inner.getX() + fx * inner.getWidth(), inner.getY() + fy * inner.getHeight()); };

    juce::Path tick;
    tick.startNewSubPath (at (0.18f, 0.52f));
    tick.lineTo (at (0.42f, 0.76f));
    tick.lineTo (at (0.82f, 0.24f));

    g.setColour (palette.accent);
    g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
