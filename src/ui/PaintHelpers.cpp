#include "ui/PaintHelpers.h"

#include "ui/EmbeddedImages.h"

#include <cmath>
#include <vector>

namespace
{
bool isTacticalMode (int mode) noexcept { return mode == 1; }

/** The rectangle moved in by d on every side, its size never below 0. */
juce::Rectangle<float> insetBy (juce::Rectangle<float> r, float d)
{
    return { r.getX() + d, r.getY() + d, juce::jmax (r.getWidth() - 2.0f * d, 0.0f), juce::jmax (r.getHeight() - 2.0f * d, 0.0f) };
}

bool hasPositiveSize (juce::Rectangle<float> r) noexcept { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }
bool hasPositiveSize (juce::Rectangle<int> r) noexcept { return r.getWidth() > 0 && r.getHeight() > 0; }

juce::Colour blackAt (float alpha) { return juce::Colours::black.withAlpha (alpha); }
juce::Colour blackAt (juce::uint8 alpha) { return juce::Colours::black.withAlpha (alpha); }
juce::Colour whiteAt (juce::uint8 alpha) { return juce::Colours::white.withAlpha (alpha); }

void strokeRounded (juce::Graphics& g, juce::Rectangle<float> r, float corner, float thickness)
{
    if (! r.isEmpty())
        g.drawRoundedRectangle (r, corner, thickness);
}

void line (juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness)
{
    g.drawLine (x1, y1, x2, y2, thickness);
}

/** A linear gradient from the centre of the top edge to the centre of the bottom edge. */
juce::ColourGradient verticalGradient (juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom)
{
    return { top, r.getCentreX(), r.getY(), bottom, r.getCentreX(), r.getBottom(), false };
}

/** A linear gradient from the centre of the left edge to the centre of the right edge. */
juce::ColourGradient horizontalGradient (juce::Rectangle<float> r, juce::Colour left, juce::Colour right)
{
    return { left, r.getX(), r.getCentreY(), right, r.getRight(), r.getCentreY(), false };
}

/** Restricts drawing to the ring between two rounded rectangles (even-odd fill of both). */
void clipToRing (juce::Graphics& g, juce::Rectangle<float> outer, juce::Rectangle<float> inner, float outerCorner, float innerCorner)
{
    juce::Path ring;
    ring.addRoundedRectangle (outer, outerCorner);
    ring.addRoundedRectangle (inner, innerCorner);
    ring.setUsingNonZeroWinding (false);
    g.reduceClipRegion (ring);
}

/** The matte frame's dither: a 1-pixel dot at every second pixel of every second row (from the
    frame's top-left corner) where (x XOR y) AND 3 is 0, filled over the frame rectangle and left
    to the ring's clip.

    The pattern repeats every 4 pixels. On a whole-pixel frame drawn at pixel scale 1 (the window's
    own paint) it is filled in one go as a tiled 4 x 4 image, which paints exactly the dots'
    pixels. Otherwise the dots are filled one by one, skipping those that lie wholly inside the
    inner rounded rectangle or outside the clip region: neither would be painted. */
void fillDither (juce::Graphics& g, juce::Rectangle<float> outer, juce::Rectangle<float> inner, float innerCorner, juce::Colour colour)
{
    const auto isWhole = [] (float v)
    { return v == std::floor (v); };
    const auto wholePixels = isWhole (outer.getX()) && isWhole (outer.getY()) && isWhole (outer.getWidth()) && isWhole (outer.getHeight());

    if (wholePixels && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
    {
        const auto ox = (int) outer.getX(), oy = (int) outer.getY();
        juce::Image tile (juce::Image::ARGB, 4, 4, true);

        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                if (((i - ox) & 1) == 0 && ((j - oy) & 1) == 0 && ((i ^ j) & 3) == 0)
                    tile.setPixelAt (i, j, colour);

        juce::Graphics::ScopedSaveState saved (g);
        g.setTiledImageFill (tile, 0, 0, 1.0f);
        g.fillRect (outer);
        return;
    }

    g.setColour (colour);
    const auto clip = g.getClipBounds().toFloat();
    const auto holeFullWidth = inner.reduced (0.0f, innerCorner); // rows of the hole that span its whole width
    const auto holeCore = inner.reduced (innerCorner, 0.0f);      // the hole's middle columns, every row

    for (int row = 0;; ++row)
    {
        const auto y = outer.getY() + 2.0f * (float) row;

        if (y >= outer.getBottom())
            break;

        if (y + 1.0f <= clip.getY() || y >= clip.getBottom())
            continue;

        // The x range whose dots of this row lie inside the hole.
        auto skipFrom = 0.0f, skipTo = 0.0f;

        if (y >= holeFullWidth.getY() && y + 1.0f <= holeFullWidth.getBottom())
        {
            skipFrom = holeFullWidth.getX();
            skipTo = holeFullWidth.getRight();
        }
        else if (y >= holeCore.getY() && y + 1.0f <= holeCore.getBottom())
        {
            skipFrom = holeCore.getX();
            skipTo = holeCore.getRight();
        }

        for (int column = 0;; ++column)
        {
            const auto x = outer.getX() + 2.0f * (float) column;

            if (x >= outer.getRight())
                break;

            if (x >= skipFrom && x + 1.0f <= skipTo)
            {
                column = (int) std::floor ((skipTo - 1.0f - outer.getX()) / 2.0f);
                continue;
            }

            if ((((int) x ^ (int) y) & 3) != 0 || x + 1.0f <= clip.getX() || x >= clip.getRight())
                continue;

            g.fillRect (juce::Rectangle<float> (x, y, 1.0f, 1.0f));
        }
    }
}

/** The five header columns as (x, width) in units of the 512 x 98 grid. */
constexpr float headerColumns[5][2] = { { 16.0f, 68.0f }, { 92.0f, 176.0f }, { 276.0f, 68.0f }, { 352.0f, 68.0f }, { 428.0f, 68.0f } };

//==============================================================================
// The primary button's halo: 20 nested rounded layers whose alphas (0.0036 to 0.0068 at the
// top) only add up to a visible glow. Blended one by one into 8-bit pixels, layers that faint
// round away to nothing or even darken what lies below, so the layers are composited in
// floating point into an image, which is then drawn once. The image is kept while the
// button's geometry, state and theme stay the same.

struct HaloKey
{
    juce::Rectangle<float> rect;
    float s;
    bool enabled;
    float cornerSize;
    bool tactical;
    float pixelScale;

    bool operator== (const HaloKey& other) const
    {
        return rect == other.rect && s == other.s && enabled == other.enabled && cornerSize == other.cornerSize
               && tactical == other.tactical && pixelScale == other.pixelScale;
    }
};

struct Halo
{
    juce::Image image;
    juce::Point<float> origin; ///< where the image's top-left corner is drawn
};

struct HaloLayer
{
    juce::Rectangle<float> rect;
    float corner, topAlpha;
};

/** Coverage (0..1) of a pixel of the given size centred on p by a rounded rectangle, from the
    signed distance to its edge. */
float roundedRectCoverage (juce::Point<float> p, const HaloLayer& layer, float pixelSize)
{
    const auto centre = layer.rect.getCentre();
    const auto radius = juce::jmin (layer.corner, layer.rect.getWidth() * 0.5f, layer.rect.getHeight() * 0.5f);
    const auto qx = std::abs (p.x - centre.x) - (layer.rect.getWidth() * 0.5f - radius);
    const auto qy = std::abs (p.y - centre.y) - (layer.rect.getHeight() * 0.5f - radius);
    const auto ox = juce::jmax (qx, 0.0f), oy = juce::jmax (qy, 0.0f);
    const auto outside = std::sqrt (ox * ox + oy * oy);
    const auto distance = outside + juce::jmin (juce::jmax (qx, qy), 0.0f) - radius;
    return juce::jlimit (0.0f, 1.0f, 0.5f - distance / pixelSize);
}

Halo renderHalo (const HaloKey& key)
{
    const auto& rect = key.rect;
    const auto q = juce::jmax (key.s, 0.75f);
    const auto k = key.enabled ? 1.0f : 0.35f;
    const auto topColour = juce::Colour (key.tactical ? 0xffd4f878u : 0xff62d4e8u);
    const auto bottomColour = juce::Colour (key.tactical ? 0xff98dc40u : 0xfff8dfa0u);

    std::vector<HaloLayer> layers;

    for (int n = 20; n >= 1; --n)
    {
        const auto t = (float) n * 0.78f * q;
        const auto fade = 1.0f - (float) n / 20.0f;
        layers.push_back ({ { rect.getX() - t, rect.getY() - 0.72f * t, juce::jmax (rect.getWidth() + 2.0f * t, 0.0f), juce::jmax (rect.getHeight() + 1.44f * t, 0.0f) },
                            key.cornerSize + 0.18f * t,
                            (fade * fade * 0.0032f + 0.0036f) * k });
    }

    const auto bounds = layers.front().rect.getSmallestIntegerContainer().expanded (1);
    const auto scale = juce::jmax (key.pixelScale, 0.01f);
    const auto width = juce::roundToInt (std::ceil ((float) bounds.getWidth() * scale));
    const auto height = juce::roundToInt (std::ceil ((float) bounds.getHeight() * scale));

    if (width <= 0 || height <= 0)
        return {};

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto pixelSize = 1.0f / scale;

    struct Premultiplied
    {
        float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    };

    // One layer "over" what lies below, as a separate fill would lay it: its vertical gradient
    // runs from the top colour at the top alpha to the bottom colour at 0.88 of it.
    const auto addLayer = [&] (Premultiplied& c, const HaloLayer& layer, float y, float coverage)
    {
        const auto f = juce::jlimit (0.0f, 1.0f, (y - layer.rect.getY()) / juce::jmax (layer.rect.getHeight(), 1.0e-6f));
        const auto a = coverage * layer.topAlpha * (1.0f - 0.12f * f);
        const auto r = topColour.getFloatRed() + (bottomColour.getFloatRed() - topColour.getFloatRed()) * f;
        const auto g = topColour.getFloatGreen() + (bottomColour.getFloatGreen() - topColour.getFloatGreen()) * f;
        const auto b = topColour.getFloatBlue() + (bottomColour.getFloatBlue() - topColour.getFloatBlue()) * f;

        c.red = r * a + c.red * (1.0f - a);
        c.green = g * a + c.green * (1.0f - a);
        c.blue = b * a + c.blue * (1.0f - a);
        c.alpha = a + c.alpha * (1.0f - a);
    };

    for (int py = 0; py < height; ++py)
    {
        const auto y = (float) bounds.getY() + ((float) py + 0.5f) * pixelSize;

        // Where even the narrowest layer covers a pixel fully, every layer does: such pixels of
        // a row all take the same colour.
        Premultiplied fullyCovered;

        for (const auto& layer : layers)
            addLayer (fullyCovered, layer, y, 1.0f);

        for (int px = 0; px < width; ++px)
        {
            const juce::Point<float> p ((float) bounds.getX() + ((float) px + 0.5f) * pixelSize, y);
            Premultiplied c;

            if (roundedRectCoverage (p, layers.back(), pixelSize) >= 1.0f)
            {
                c = fullyCovered;
            }
            else
            {
                // Widest layer first. The layers are nested (each grows by more than its corner
                // does), so a pixel outside one is outside every narrower one too.
                for (const auto& layer : layers)
                {
                    const auto coverage = roundedRectCoverage (p, layer, pixelSize);

                    if (coverage <= 0.0f)
                        break;

                    addLayer (c, layer, y, coverage);
                }
            }

            if (c.alpha > 0.0f)
                pixels.setPixelColour (px, py, juce::Colour::fromFloatRGBA (c.red / c.alpha, c.green / c.alpha, c.blue / c.alpha, c.alpha));
        }
    }

    return { image, bounds.toFloat().getTopLeft() };
}

/** The halos rendered so far. Deleted when JUCE shuts down (in a plug-in: once the host has
    deleted the module's last instance), so their pixels do not outlive the module. Message thread
    only. */
class HaloCache final : private juce::DeletedAtShutdown
{
public:
    struct Entry
    {
        HaloKey key;
        Halo halo;
    };

    HaloCache() = default;
    ~HaloCache() override { clearSingletonInstance(); }

    std::vector<Entry> entries;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (HaloCache)
    JUCE_DECLARE_NON_COPYABLE (HaloCache)
};

JUCE_IMPLEMENT_SINGLETON (HaloCache)

/** The halo of the key, rendered on first use and kept while the last few keys are asked for
    (the editor has one primary button, enabled or not). Message thread only. */
const Halo& cachedHalo (const HaloKey& key)
{
    auto& cache = HaloCache::getInstance()->entries;

    for (const auto& entry : cache)
        if (entry.key == key)
            return entry.halo;

    if (cache.size() >= 4)
        cache.erase (cache.begin());

    cache.push_back ({ key, renderHalo (key) });
    return cache.back().halo;
}
} // namespace

//==============================================================================
void drawInsetPanel (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, int mode)
{
    if (rect.isEmpty())
        return;

    const auto tactical = isTacticalMode (mode);

    // Dark rim.
    const auto rim = insetBy (rect, tactical ? 1.15f : 0.75f);
    const auto rimCorner = tactical ? juce::jmax (cornerSize - 0.35f, 1.0f) : juce::jmax (cornerSize - 0.5f, 1.0f);
    g.setColour (blackAt (tactical ? 0.62f : 0.44f));
    strokeRounded (g, rim, rimCorner, tactical ? 1.35f : 1.0f);

    // Light rim.
    g.setColour (juce::Colour (tactical ? 0x52b8d8b0u : 0x298aa0b4u));
    strokeRounded (g, insetBy (rect, tactical ? 2.0f : 1.5f), juce::jmax (cornerSize - 0.25f, 1.0f), tactical ? 1.0f : 0.75f);

    // Inner shadow.
    g.setColour (blackAt (tactical ? 0.36f : 0.2f));
    strokeRounded (g, insetBy (rim, tactical ? 0.7f : 0.5f), juce::jmax (rimCorner - 0.5f, 1.0f), tactical ? 0.85f : 0.5f);
}

void drawRivetedPanel (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, float rivetScale)
{
    if (rect.isEmpty())
        return;

    drawInsetPanel (g, rect, cornerSize, 1);

    const auto inset = juce::jmax (5.5f * rivetScale, 2.8f);
    const auto radius = juce::jmax (3.2f * rivetScale, 1.6f);

    // Small panels get no rivets.
    if (2.0f * inset + 2.2f * radius > rect.getWidth() || 2.0f * inset + 2.2f * radius > rect.getHeight())
        return;

    drawRivet (g, { rect.getX() + inset, rect.getY() + inset }, radius);
    drawRivet (g, { rect.getRight() - inset, rect.getY() + inset }, radius);
    drawRivet (g, { rect.getX() + inset, rect.getBottom() - inset }, radius);
    drawRivet (g, { rect.getRight() - inset, rect.getBottom() - inset }, radius);
}

void drawRivet (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    const auto cx = centre.x, cy = centre.y, r = radius;

    g.setColour (juce::Colour (0xff2a2418));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    g.setColour (juce::Colour (0xff6a5a40));
    g.fillEllipse (cx - 0.82f * r, cy - 0.82f * r, 1.64f * r, 1.64f * r);

    g.setColour (juce::Colour (0xd91a1408)); // the slot
    line (g, cx - 0.45f * r, cy, cx + 0.45f * r, cy, 1.0f);

    g.setColour (whiteAt (0x1f)); // the glint
    line (g, cx - 0.35f * r, cy - 0.35f * r, cx + 0.15f * r, cy - 0.55f * r, 0.75f);
}

void drawModePanel (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, int mode, float rivetScale)
{
    if (rect.isEmpty())
        return;

    if (isTacticalMode (mode))
        drawRivetedPanel (g, rect, cornerSize, rivetScale);
    else
        drawInsetPanel (g, rect, cornerSize, mode);
}

void drawHeaderPanel (juce::Graphics& g, juce::Rectangle<float> rect, int mode)
{
    drawModePanel (g, rect, 8.0f, mode, juce::jmin (rect.getHeight() / 98.0f, rect.getWidth() / 512.0f));
}

void drawScaledModePanel (juce::Graphics& g, juce::Rectangle<float> rect, int mode, float s)
{
    const auto m = juce::jmax (s, 0.75f) * juce::jlimit (0.85f, 1.15f, rect.getHeight() / 98.0f);
    drawModePanel (g, rect, 8.0f * m, mode, m);
}

void drawWellBox (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette)
{
    if (rect.isEmpty())
        return;

    g.setColour (palette.well);
    g.fillRoundedRectangle (rect, 8.0f);
    g.setColour (palette.divider.withAlpha ((juce::uint8) 0x99));
    strokeRounded (g, insetBy (rect, 0.5f), 8.0f, 1.0f);
}

//==============================================================================
void drawSteelBezel (juce::Graphics& g, juce::Rectangle<float> outer, juce::Rectangle<float> inner, float outerCorner, float innerCorner)
{
    if (outer.isEmpty())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    clipToRing (g, outer, inner, outerCorner, innerCorner);

    auto brushed = horizontalGradient (outer, juce::Colour (0xffd1d9e3), juce::Colour (0xff616975));
    brushed.addColour (0.35, juce::Colour (0xffadb5c2));
    brushed.addColour (0.7, juce::Colour (0xff858c99));
    g.setGradientFill (brushed);
    g.fillRect (outer);

    g.setColour (juce::Colour (0x59c4c4c4));
    g.fillRect (outer);
}

void drawTacticalBezel (juce::Graphics& g, juce::Rectangle<float> outer, juce::Rectangle<float> inner, float outerCorner, float innerCorner)
{
    if (outer.isEmpty())
        return;

    // Outer shadow, below the ring.
    g.setColour (blackAt ((juce::uint8) 0x80));
    g.fillRoundedRectangle (outer.translated (0.0f, 3.0f), outerCorner + 1.0f);

    {
        juce::Graphics::ScopedSaveState saved (g);
        clipToRing (g, outer, inner, outerCorner, innerCorner);

        auto matte = verticalGradient (outer, juce::Colour (0xff3a3a38), juce::Colour (0xff121210));
        matte.addColour (0.45, juce::Colour (0xff282826));
        g.setGradientFill (matte);
        g.fillRect (outer);

        fillDither (g, outer, inner, innerCorner, juce::Colour (0x38080808));

        g.setGradientFill (verticalGradient (outer, whiteAt (0x14), blackAt ((juce::uint8) 0x73)));
        g.fillRect (outer);
    }

    g.setColour (whiteAt (0x12));
    line (g, outer.getX() + outerCorner, outer.getY() + 1.5f, outer.getRight() - outerCorner, outer.getY() + 1.5f, 1.0f);
}

void drawWindowBezel (juce::Graphics& g, juce::Rectangle<float> bounds, int mode)
{
    if (bounds.isEmpty())
        return;

    const auto inner = insetBy (bounds, 12.0f);

    if (isTacticalMode (mode))
    {
        drawTacticalBezel (g, bounds, inner, 16.0f, 12.0f);
        return;
    }

    drawSteelBezel (g, bounds, inner, 16.0f, 12.0f);
    g.setColour (whiteAt (0x2e));
    line (g, bounds.getX() + 16.0f, bounds.getY() + 1.5f, bounds.getRight() - 16.0f, bounds.getY() + 1.5f, 1.25f);
}

void drawWindowBackdrop (juce::Graphics& g, juce::Rectangle<float> bounds, int mode)
{
    if (bounds.isEmpty())
        return;

    if (isTacticalMode (mode))
    {
        g.setColour (blackAt ((juce::uint8) 0x9e));
        g.fillRoundedRectangle (bounds.translated (0.0f, 6.0f), 16.0f);
        return;
    }

    g.setColour (blackAt ((juce::uint8) 0x8c));
    g.fillRoundedRectangle (bounds.translated (0.0f, 8.0f), 16.0f);
    g.setGradientFill (verticalGradient (bounds, juce::Colour (0xff0a1221), juce::Colour (0xff0a1421)));
    g.fillRoundedRectangle (bounds, 16.0f);
}

void fillSurfaceGradient (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette)
{
    if (rect.isEmpty())
        return;

    g.setGradientFill (verticalGradient (rect, palette.surface.brighter (0.05f), palette.background.darker (0.1f)));
    g.fillRect (rect);
}

void drawScreenBackground (juce::Graphics& g, juce::Rectangle<int> bounds, const ThemePalette& palette)
{
    if (bounds.isEmpty())
        return;

    const auto area = bounds.reduced (12);

    // The Standard theme leaves the 12-pixel margin as it is (the steel frame covers it). The
    // Tactical fill of the whole clip region skips the area the opaque gradient covers next.
    if (palette.isTactical())
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (area);
        g.fillAll (palette.background);
    }

    fillSurfaceGradient (g, insetBy (bounds.toFloat(), 12.0f), palette);
}

//==============================================================================
void drawHeaderSlots (juce::Graphics& g, juce::Rectangle<float> header, const ThemePalette& palette, juce::Rectangle<int> firstColumnControl, juce::Rectangle<int> secondColumnControl)
{
    if (header.isEmpty())
        return;

    const auto mode = palette.mode;
    const auto tactical = palette.isTactical();
    const auto xs = header.getWidth() / 512.0f;
    const auto ys = header.getHeight() / 98.0f;
    const auto m = juce::jmin (xs, ys);
    const auto corner = (tactical ? 5.0f : 6.0f) * m;
    const bool hasFirst = hasPositiveSize (firstColumnControl);
    const bool hasSecond = hasPositiveSize (secondColumnControl);

    // The switch columns' wells match the integer boxes the layout gives the header switches.
    const auto wholeWidth = juce::roundToInt (header.getWidth());
    const auto wholeHeight = juce::roundToInt (header.getHeight());
    const auto xsWhole = (float) wholeWidth / 512.0f;
    const auto ysWhole = (float) wholeHeight / 98.0f;
    const auto boxUnitsWide = tactical ? 36.0f : 68.0f;
    const auto boxUnitsHigh = tactical ? 63.0f : 36.0f;

    for (int column = 0; column < 5; ++column)
    {
        const auto columnX = headerColumns[column][0];
        const auto columnWidth = headerColumns[column][1];

        if ((column == 0 && hasFirst) || (column == 1 && hasSecond))
            continue;

        if (column < 2)
        {
            const juce::Rectangle<float> well (header.getX() + columnX * xs, header.getY() + 26.0f * ys, columnWidth * xs, 64.0f * ys);

            if (hasPositiveSize (well))
                drawModePanel (g, well, 6.0f * m, mode, m);

            continue;
        }

        const auto boxWidth = juce::roundToInt (boxUnitsWide * xsWhole);
        const auto boxHeight = juce::roundToInt (boxUnitsHigh * ysWhole);
        const auto left = juce::roundToInt (header.getX()) + juce::roundToInt (columnX * xsWhole) + (juce::roundToInt (columnWidth * xsWhole) - boxWidth) / 2;
        const auto top = juce::roundToInt (header.getY()) + juce::roundToInt (26.0f * ysWhole) + (juce::roundToInt (64.0f * ysWhole) - boxHeight) / 2;
        const juce::Rectangle<int> well (left, top, boxWidth, boxHeight);

        if (hasPositiveSize (well))
            drawModePanel (g, well.toFloat(), corner, mode, m);
    }

    // Wells hugging the first two columns' controls.
    const auto growX = 3.0f * xs;
    const auto growY = (tactical ? 3.0f : 4.0f) * ys;

    for (const auto& control : { firstColumnControl, secondColumnControl })
    {
        if (! hasPositiveSize (control))
            continue;

        const auto c = control.toFloat();
        const juce::Rectangle<float> well (c.getX() - growX,
                                           c.getY() - growY,
                                           juce::jmax (c.getWidth() + 2.0f * growX, 0.0f),
                                           juce::jmax (c.getHeight() + 2.0f * growY, 0.0f));
        drawModePanel (g, well, corner, mode, m);
    }
}

void drawDisplayWindow (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette)
{
    if (rect.isEmpty())
        return;

    g.setColour (blackAt ((juce::uint8) 0x8c));
    g.fillRoundedRectangle (rect.translated (0.0f, 1.5f), 6.0f);

    const auto texture = panelTextureImage (palette.mode);

    if (texture.isValid())
    {
        drawRoundedTexture (g, rect, 6.0f, texture, 0.68f);
    }
    else
    {
        g.setGradientFill (verticalGradient (rect, palette.well.brighter (0.04f), palette.well.darker (0.18f)));
        g.fillRoundedRectangle (rect, 6.0f);
    }

    g.setColour (palette.frame.withAlpha ((juce::uint8) 0xa6));
    strokeRounded (g, rect, 6.0f, 1.0f);
    g.setColour (blackAt ((juce::uint8) 0x59));
    strokeRounded (g, insetBy (rect, 1.0f), 5.5f, 1.0f);
    g.setColour (whiteAt (0x0d));
    line (g, rect.getX() + 6.0f, rect.getY() + 0.5f, rect.getRight() - 6.0f, rect.getY() + 0.5f, 1.0f);
}

void drawTexturedPanel (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette)
{
    if (rect.isEmpty())
        return;

    const auto x = rect.getX(), y = rect.getY(), w = rect.getWidth(), h = rect.getHeight();

    const juce::Rectangle<float> well (x + 6.0f, y + 6.0f, juce::jmax (w - 12.0f, 0.0f), juce::jmax (h - 12.0f, 0.0f));

    {
        // The well's core is covered with opaque colour in step 4: what the steps before would
        // paint there cannot show, so they leave it out.
        juce::Graphics::ScopedSaveState saved (g);
        const auto core = texturedPanelOpaqueArea (rect);

        if (! core.isEmpty())
            g.excludeClipRegion (core);

        // 1-3: shadow, textured face and its frame.
        g.setColour (blackAt ((juce::uint8) 0x80));
        g.fillRoundedRectangle (rect.translated (0.0f, 2.5f), 8.0f);

        const auto texture = panelTextureImage (palette.mode);

        if (texture.isValid())
        {
            drawRoundedTexture (g, rect, 8.0f, texture, 0.82f);
        }
        else
        {
            g.setGradientFill (verticalGradient (rect, palette.surface.brighter (0.08f), palette.well.darker (0.08f)));
            g.fillRoundedRectangle (rect, 8.0f);
        }

        g.setColour (palette.frame.withAlpha ((juce::uint8) 0x8c));
        strokeRounded (g, rect, 8.0f, 1.0f);
        g.setColour (whiteAt (0x0d));
        line (g, x + 8.0f, y + 1.0f, x + w - 8.0f, y + 1.0f, 1.0f);

        // 4: the inner well's shadow.
        if (! well.isEmpty())
        {
            g.setColour (blackAt ((juce::uint8) 0xa6));
            g.fillRoundedRectangle (well.translated (0.0f, 1.0f), 6.0f);
        }
    }

    // 4: the inner well.
    if (! well.isEmpty())
    {
        g.setGradientFill (verticalGradient (well, palette.well.darker (0.05f), palette.well.darker (0.35f)));
        g.fillRoundedRectangle (well, 6.0f);
    }

    // 5: dots and scanlines inside the well.
    const auto screen = insetBy (well, 2.0f);
    drawDotGrid (g, screen, palette);
    drawScanlines (g, screen, 0.04f);

    // 6: the well's edge and its top highlight.
    g.setColour (palette.frame.withAlpha ((juce::uint8) 0xd9));
    strokeRounded (g, well, 6.0f, 1.25f);
    g.setColour (blackAt ((juce::uint8) 0x8c));
    strokeRounded (g, insetBy (well, 0.5f), 5.5f, 1.0f);

    if (! well.isEmpty())
    {
        g.setColour (whiteAt (0x17));
        line (g, screen.getX() + 4.0f, well.getY() + 4.0f, screen.getRight() - 4.0f, well.getY() + 4.0f, 1.0f);
    }
}

juce::Rectangle<int> texturedPanelOpaqueArea (juce::Rectangle<float> rect)
{
    // The whole pixels inside the well (inset 6) away from its rounded corners (6 more).
    const auto core = insetBy (rect, 12.0f);
    const auto left = (int) std::ceil (core.getX()), top = (int) std::ceil (core.getY());
    const auto right = (int) std::floor (core.getRight()), bottom = (int) std::floor (core.getBottom());

    if (core.isEmpty() || right <= left || bottom <= top)
        return {};

    return { left, top, right - left, bottom - top };
}

void drawScanlines (juce::Graphics& g, juce::Rectangle<float> rect, float opacity)
{
    if (rect.isEmpty())
        return;

    g.setColour (blackAt (juce::jlimit (0.0f, 1.0f, opacity)));

    for (int row = 0;; ++row)
    {
        const auto y = rect.getY() + 3.0f * (float) row;

        if (y >= rect.getBottom())
            break;

        g.fillRect (juce::Rectangle<float> (rect.getX(), (float) juce::roundToInt (y), rect.getWidth(), 1.0f));
    }
}

void drawDotGrid (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette)
{
    if (rect.isEmpty())
        return;

    const auto colour = palette.accent.withAlpha ((juce::uint8) 0x09);
    const auto firstX = rect.getX() + 3.0f, firstY = rect.getY() + 3.0f;

    if (firstX >= rect.getRight() || firstY >= rect.getBottom())
        return;

    // A grid on whole pixels at pixel scale 1 (the window's display) puts every dot into one pixel
    // the same way: the dot is drawn once into a 6 x 6 tile, and the tile fills the grid in one go.
    const auto isWhole = [] (float v)
    { return v == std::floor (v); };

    if (isWhole (firstX) && isWhole (firstY) && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
    {
        juce::Image tile (juce::Image::ARGB, 6, 6, true);
        {
            juce::Graphics tileGraphics (tile);
            tileGraphics.setColour (colour);
            tileGraphics.fillEllipse (0.0f, 0.0f, 1.0f, 1.0f);
        }

        const auto columns = (int) std::ceil ((rect.getRight() - firstX) / 6.0f);
        const auto rows = (int) std::ceil ((rect.getBottom() - firstY) / 6.0f);

        juce::Graphics::ScopedSaveState saved (g);
        g.setTiledImageFill (tile, (int) firstX, (int) firstY, 1.0f);

        for (int row = 0; row < rows; ++row)
            g.fillRect (juce::Rectangle<int> ((int) firstX, (int) firstY + 6 * row, 6 * (columns - 1) + 1, 1));

        return;
    }

    // The dots never overlap, so one path of all of them paints the same pixels as one fill each.
    juce::Path dots;

    for (int row = 0;; ++row)
    {
        const auto y = firstY + 6.0f * (float) row;

        if (y >= rect.getBottom())
            break;

        for (int column = 0;; ++column)
        {
            const auto x = firstX + 6.0f * (float) column;

            if (x >= rect.getRight())
                break;

            dots.addEllipse (x, y, 1.0f, 1.0f);
        }
    }

    g.setColour (colour);
    g.fillPath (dots);
}

void drawSplitPanels (juce::Graphics& g, juce::Rectangle<float> area, const ThemePalette& palette, float s, juce::Rectangle<float> firstPanel, juce::Rectangle<float> secondPanel, int firstRuleX, int secondRuleX, float ruleTop, float ruleBottom)
{
    if (area.isEmpty())
        return;

    const auto tactical = palette.isTactical();
    const auto m = juce::jmax (s, 0.75f) * juce::jlimit (0.85f, 1.15f, area.getHeight() / 98.0f);
    const auto corner = (tactical ? 5.0f : 6.0f) * m;

    for (const auto& panel : { firstPanel, secondPanel })
        if (hasPositiveSize (panel))
            drawModePanel (g, panel, corner, palette.mode, m);

    if (ruleBottom <= ruleTop + 1.0f)
        return;

    g.setColour (tactical ? palette.divider.withAlpha ((juce::uint8) 0x59) : blackAt ((juce::uint8) 0x61));
    g.fillRect (juce::Rectangle<float> ((float) firstRuleX, ruleTop, 1.0f, ruleBottom - ruleTop));
    g.fillRect (juce::Rectangle<float> ((float) secondRuleX, ruleTop, 1.0f, ruleBottom - ruleTop));

    if (! tactical)
    {
        // A highlight beside each rule.
        g.setColour (juce::Colour (0x1f4a5664));
        g.drawVerticalLine (firstRuleX + 1, ruleTop, ruleBottom);
        g.drawVerticalLine (secondRuleX + 1, ruleTop, ruleBottom);
    }
}

//==============================================================================
void drawPrimaryButtonWell (juce::Graphics& g, juce::Rectangle<float> rect, float s, bool enabled, float cornerSize, int mode)
{
    if (rect.isEmpty())
        return;

    const HaloKey key{ rect, s, enabled, cornerSize, isTacticalMode (mode), g.getInternalContext().getPhysicalPixelScaleFactor() };
    const auto& halo = cachedHalo (key);

    if (! halo.image.isValid())
        return;

    // An image is drawn at the opacity of the current colour: draw it opaque.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.drawImageTransformed (halo.image, juce::AffineTransform::scale (1.0f / key.pixelScale).translated (halo.origin));
}

void drawPrimaryButtonShadow (juce::Graphics& g, juce::Rectangle<float> rect, float s, bool enabled, float cornerSize)
{
    if (! enabled || rect.isEmpty())
        return;

    const auto u = juce::jmax (s, 0.75f) * rect.getHeight() / 62.0f;

    g.setColour (blackAt ((juce::uint8) 0x42));
    g.fillRoundedRectangle (rect.translated (0.0f, 5.0f * u), cornerSize);
    g.setColour (blackAt ((juce::uint8) 0x6b));
    g.fillRoundedRectangle (rect.translated (0.0f, 3.0f * u), cornerSize);
}

float primaryButtonCornerSize (juce::Rectangle<float> rect, float s, bool tactical)
{
    if (tactical)
        return juce::jmin (0.14f * rect.getHeight(), juce::jmax (s, 0.75f) * rect.getHeight() / 62.0f * 6.0f);

    return juce::jmin (rect.getWidth(), rect.getHeight()) * 0.5f;
}

//==============================================================================
void drawLed (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool on, bool halo)
{
    if (radius <= 0.0f)
        return;

    const auto lamp = on ? colour : colour.withAlpha ((juce::uint8) 0x2e);
    const auto cx = centre.x, cy = centre.y, r = radius;

    if (halo)
    {
        g.setColour (lamp.withAlpha (on ? 0.35f : 0.08f));
        g.fillEllipse (cx - 2.0f * r, cy - 2.0f * r, 4.0f * r, 4.0f * r);
    }

    g.setColour (lamp);
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    g.setColour (juce::Colours::white.withAlpha (on ? 0.35f : 0.05f));
    g.fillEllipse (cx - 0.45f * r, cy - 0.55f * r, 0.7f * r, 0.5f * r);
}

void drawGoldenRule (juce::Graphics& g, float rowX, float rowWidth, float y, const ThemePalette& palette)
{
    if (rowWidth <= 0.0f)
        return;

    const auto length = rowWidth / 1.618034f;
    g.setColour (selectorTextColour (palette).withAlpha ((juce::uint8) 0x59));
    g.fillRect (juce::Rectangle<float> (rowX + (rowWidth - length) / 2.0f, y, length, 1.0f));
}

void drawButtonFace (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette, bool on, bool down, bool highlighted)
{
    if (rect.isEmpty())
        return;

    auto base = on ? palette.highlight : palette.fieldBackground;
    auto face = rect;

    if (down)
    {
        base = base.darker (0.08f);
        face = face.translated (0.0f, 0.5f);
    }
    else if (highlighted)
    {
        base = base.brighter (0.06f);
    }

    g.setColour (base);
    g.fillRoundedRectangle (face, 6.0f);

    // A Tactical face that is off is filled in the background colour itself: only its outline, in
    // the muted text colour (over 3:1 against the Tactical panels), shows the control.
    const auto offOutline = palette.isTactical() ? palette.textMuted : palette.divider.withAlpha ((juce::uint8) 0x80);
    const auto outline = on ? (palette.isTactical() ? palette.divider.withAlpha ((juce::uint8) 0xa6) : palette.accent.withAlpha ((juce::uint8) 0xd9))
                            : offOutline;
    g.setColour (outline);
    g.drawRoundedRectangle (face.reduced (0.5f), 6.0f, 1.0f);
}
