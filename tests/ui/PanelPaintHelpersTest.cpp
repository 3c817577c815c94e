/*
 * Tests of the panel paint helpers, each rendering into a fresh image through PaintTest::render
 * and then checking pixels. Some tests sample chosen pixels against exact or near colours and
 * alphas, using PaintTest::stored where a translucent colour must be compared as the premultiplied
 * image keeps it. Others compare pixels exactly against a reference image built from lower-level
 * calls: the inset panel plus four rivets, one mode panel on its own, or a slow dot-by-dot
 * drawing. Most tests run for mode 0 and mode 1, the Standard and Tactical looks named in the test
 * names, with colours taken from makeThemePalette of the same mode.
 */
#include "ui/EmbeddedImages.h"
#include "ui/PaintHelpers.h"

#include "PaintTestSupport.h"

#include <gtest/gtest.h>

using PaintTest::render;

namespace
{
// Compares pixels exactly, with no tolerance, and returns false at the first difference. The area
// is not clipped here, so callers pass one that lies inside both images.
bool sameImages (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// Uses a's bounds for both images, so the two must be rendered at the same size.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    return sameImages (a, b, a.getBounds());
}

// Builds the rivet layout the riveted-panel tests expect: one rivet inset by the same distance
// from both edges at each corner, in the order top-left, top-right, bottom-left, bottom-right.
void drawFourRivets (juce::Graphics& g, juce::Rectangle<float> r, float inset, float radius)
{
    drawRivet (g, { r.getX() + inset, r.getY() + inset }, radius);
    drawRivet (g, { r.getRight() - inset, r.getY() + inset }, radius);
    drawRivet (g, { r.getX() + inset, r.getBottom() - inset }, radius);
    drawRivet (g, { r.getRight() - inset, r.getBottom() - inset }, radius);
}
} // namespace

//==============================================================================
TEST (DrawInsetPanel, OutlinesTheEdgeAndLeavesTheInteriorUnfilled)
{
    // A 40 x 40 panel with corner 8: the midpoints of the top and left edges carry the outline,
    // but the centre and (8, 8) stay empty in both modes. (8, 8) is the centre of the corner's
    // arc, so even the rounded corner must not be filled.
    for (const auto mode : { 0, 1 })
    {
        const auto image = render (40, 40, [&] (juce::Graphics& g)
                                   { drawInsetPanel (g, { 0.0f, 0.0f, 40.0f, 40.0f }, 8.0f, mode); });

        EXPECT_GT (PaintTest::alphaAt (image, 20, 0), 0);
        EXPECT_GT (PaintTest::alphaAt (image, 0, 20), 0);
        EXPECT_EQ (PaintTest::alphaAt (image, 20, 20), 0);
        EXPECT_EQ (PaintTest::alphaAt (image, 8, 8), 0);
    }
}

// By the fit sum written out in the 10-pixel test below, scale 1 uses inset 5.5 and radius 3.2,
// and 2 x 5.5 + 2.2 x 3.2 = 18.04. That fits a 20-pixel panel but not an 18-pixel one, so the two
// sizes here sit on either side of the limit.
TEST (DrawRivetedPanel, ARivetScaleOfOneFitsRivetsOnA20PixelPanelButNotOnAn18PixelOne)
{
    const juce::Rectangle<float> large (0.0f, 0.0f, 20.0f, 20.0f), small (0.0f, 0.0f, 18.0f, 18.0f);

    // The riveted panel must equal, pixel for pixel, a Tactical inset panel (mode 1) with four
    // rivets drawn over it.
    const auto riveted = render (20, 20, [&] (juce::Graphics& g)
                                 { drawRivetedPanel (g, large, 4.0f, 1.0f); });
    const auto expected = render (20, 20, [&] (juce::Graphics& g)
                                  {
                                      drawInsetPanel (g, large, 4.0f, 1);
                                      drawFourRivets (g, large, 5.5f, 3.2f); });
    EXPECT_TRUE (sameImages (riveted, expected));

    // Below the slot of the top-left rivet: its brass face.
    EXPECT_EQ (PaintTest::argb (riveted, 5, 6), 0xff6a5a40u);
    // (14, 15) lies at the same offset from the bottom-right rivet's centre (14.5, 14.5) as (5, 6)
    // does from the top-left one (5.5, 5.5), so both should show the same opaque brass.
    EXPECT_EQ (PaintTest::argb (riveted, 14, 15), 0xff6a5a40u);

    // On 18 pixels the rivets do not fit, so only the rim is drawn. It must match the plain inset
    // panel, and the spot that held brass at 20 pixels must now be empty.
    const auto rimOnly = render (18, 18, [&] (juce::Graphics& g)
                                 { drawRivetedPanel (g, small, 4.0f, 1.0f); });
    const auto insetOnly = render (18, 18, [&] (juce::Graphics& g)
                                   { drawInsetPanel (g, small, 4.0f, 1); });
    EXPECT_TRUE (sameImages (rimOnly, insetOnly));
    EXPECT_EQ (PaintTest::alphaAt (rimOnly, 5, 6), 0);
}

TEST (DrawRivetedPanel, ASmallRivetScaleUsesTheLowerBoundsOfInsetAndRadius)
{
    const juce::Rectangle<float> panel (0.0f, 0.0f, 10.0f, 10.0f); // 2 x 2.8 + 2.2 x 1.6 = 9.12 fits

    const auto riveted = render (10, 10, [&] (juce::Graphics& g)
                                 { drawRivetedPanel (g, panel, 3.0f, 0.1f); });
    const auto expected = render (10, 10, [&] (juce::Graphics& g)
                                  {
                                      drawInsetPanel (g, panel, 3.0f, 1);
                                      drawFourRivets (g, panel, 2.8f, 1.6f); });
    EXPECT_TRUE (sameImages (riveted, expected));
}

// Mode 1 must give exactly the riveted panel with the same corner and scale. Both 0 and 2 must
// give the mode-0 inset panel, so any mode other than 1 falls back to Standard here.
TEST (DrawModePanel, IsRivetedInTacticalAndInsetOtherwise)
{
    const juce::Rectangle<float> panel (0.0f, 0.0f, 60.0f, 40.0f);
    const auto tactical = render (60, 40, [&] (juce::Graphics& g)
                                  { drawModePanel (g, panel, 6.0f, 1, 1.0f); });
    const auto riveted = render (60, 40, [&] (juce::Graphics& g)
                                 { drawRivetedPanel (g, panel, 6.0f, 1.0f); });
    EXPECT_TRUE (sameImages (tactical, riveted));

    for (const auto mode : { 0, 2 })
    {
        const auto standard = render (60, 40, [&] (juce::Graphics& g)
                                      { drawModePanel (g, panel, 6.0f, mode, 1.0f); });
        const auto inset = render (60, 40, [&] (juce::Graphics& g)
                                   { drawInsetPanel (g, panel, 6.0f, 0); });
        EXPECT_TRUE (sameImages (standard, inset));
    }
}

// The centre must be exactly the well colour. The top edge at (30, 0) must be the divider at alpha
// 0x99 laid over the well, compared through stored so that premultiplied rounding stays within 1.
TEST (DrawWellBox, FillsTheWellColourInsideADividerEdge)
{
    const auto palette = makeThemePalette (1);
    const auto image = render (60, 40, [&] (juce::Graphics& g)
                               { drawWellBox (g, { 0.0f, 0.0f, 60.0f, 40.0f }, palette); });

    EXPECT_EQ (PaintTest::argb (image, 30, 20), palette.well.getARGB());
    EXPECT_TRUE (PaintTest::near (image.getPixelAt (30, 0), PaintTest::stored (palette.well, palette.divider.withAlpha ((juce::uint8) 0x99)), 1));
}

//==============================================================================
TEST (DrawHeaderSlots, WithoutControlsDrawsTheFiveColumnWells)
{
    // A 512 x 98 header: one unit is one pixel. Column wells (Standard): (16, 26, 68, 64),
    // (92, 26, 176, 64), and the 68 x 36 switch boxes at (276 | 352 | 428, 40).
    const auto palette = makeThemePalette (0);
    // An empty clear control and an empty reading control mean no controls, so all five column
    // wells are drawn.
    const auto image = render (512, 98, [&] (juce::Graphics& g)
                               { drawHeaderSlots (g, { 0.0f, 0.0f, 512.0f, 98.0f }, palette, {}, {}); });

    // Two column wells and three 68 x 36 switch boxes, their x positions 76 apart.
    const juce::Rectangle<int> wells[] = { { 16, 26, 68, 64 }, { 92, 26, 176, 64 }, { 276, 40, 68, 36 }, { 352, 40, 68, 36 }, { 428, 40, 68, 36 } };

    for (const auto& w : wells)
    {
        SCOPED_TRACE (w.toString());
        // Each well is checked for ink on its top, left and bottom edges, an empty centre (outline
        // only), and nothing two pixels above its top edge. The bottom edge is read at getBottom()
        // - 1, the last row inside the well.
        EXPECT_GT (PaintTest::alphaAt (image, w.getCentreX(), w.getY()), 0);          // top edge
        EXPECT_GT (PaintTest::alphaAt (image, w.getX(), w.getCentreY()), 0);          // left edge
        EXPECT_GT (PaintTest::alphaAt (image, w.getCentreX(), w.getBottom() - 1), 0); // bottom edge
        EXPECT_EQ (PaintTest::alphaAt (image, w.getCentreX(), w.getCentreY()), 0);    // not filled
        EXPECT_EQ (PaintTest::alphaAt (image, w.getCentreX(), w.getY() - 2), 0);      // nothing above
    }
}

// Clear control (24, 40, 56, 36) grows to (21, 36, 62, 44), and reading control (116, 44, 128, 28)
// grows to (113, 40, 134, 36): 3 pixels off each side and 4 off top and bottom.
TEST (DrawHeaderSlots, WithBothControlsDrawsTheSwitchWellsAndOneWellAroundEachControl)
{
    const auto palette = makeThemePalette (0);
    const juce::Rectangle<int> clear (24, 40, 56, 36), reading (116, 44, 128, 28);
    const auto image = render (512, 98, [&] (juce::Graphics& g)
                               { drawHeaderSlots (g, { 0.0f, 0.0f, 512.0f, 98.0f }, palette, clear, reading); });

    // The column wells of the first two columns are gone...
    EXPECT_EQ (PaintTest::alphaAt (image, 30, 26), 0);
    // (30, 26) and (180, 26) lie on the top edges of the first two column wells in the no-control
    // layout.
    EXPECT_EQ (PaintTest::alphaAt (image, 180, 26), 0);

    // ...replaced by wells 3 units wider and 4 units taller on each side (Standard).
    for (const auto& w : { juce::Rectangle<int> (21, 36, 62, 44), juce::Rectangle<int> (113, 40, 134, 36) })
    {
        SCOPED_TRACE (w.toString());
        EXPECT_GT (PaintTest::alphaAt (image, w.getCentreX(), w.getY()), 0);
        EXPECT_GT (PaintTest::alphaAt (image, w.getX(), w.getCentreY()), 0);
        EXPECT_EQ (PaintTest::alphaAt (image, w.getCentreX(), w.getY() - 2), 0);
    }

    // The top edges of the three switch boxes, at their centres 276 + 34, 352 + 34 and 428 + 34.
    // These wells stay when the controls are present.
    EXPECT_GT (PaintTest::alphaAt (image, 310, 40), 0);
    EXPECT_GT (PaintTest::alphaAt (image, 386, 40), 0);
    EXPECT_GT (PaintTest::alphaAt (image, 462, 40), 0);
}

// Only the reading control is given, so column 1 keeps its own column well.
TEST (DrawHeaderSlots, TacticalGivesTheFreeFirstColumnsCorner6AndEveryOtherWellCorner5)
{
    const auto palette = makeThemePalette (1);
    const juce::Rectangle<float> header (0.0f, 0.0f, 512.0f, 98.0f);
    const juce::Rectangle<int> reading (116, 44, 128, 28);
    const auto image = render (512, 98, [&] (juce::Graphics& g)
                               { drawHeaderSlots (g, header, palette, {}, reading); });

    // Draws one Tactical mode panel at scale 1 on an otherwise empty header-sized image, so a
    // region of the full header can be matched against a single well.
    auto wellAlone = [&] (juce::Rectangle<float> well, float corner)
    {
        return render (512, 98, [&] (juce::Graphics& g)
                       { drawModePanel (g, well, corner, 1, 1.0f); });
    };

    // Column 1 without a control: its own well with corner 6.
    const juce::Rectangle<float> firstColumn (16.0f, 26.0f, 68.0f, 64.0f);
    // The first column's well, grown by 4 pixels on every side: 16 - 4 = 12, and 68 + 8 = 76. This
    // takes in anything drawn just outside the outline. The check that expects a mismatch at
    // corner 5 shows the corner size is visible in this region.
    const juce::Rectangle<int> aroundFirst (12, 22, 76, 72);
    EXPECT_TRUE (sameImages (image, wellAlone (firstColumn, 6.0f), aroundFirst));
    EXPECT_FALSE (sameImages (image, wellAlone (firstColumn, 5.0f), aroundFirst));

    // The control's well (grown by 3 units on every side in Tactical) and the upright switch
    // boxes (36 x 63 at (292, 26) in the third column): corner 5.
    const juce::Rectangle<float> controlWell (113.0f, 41.0f, 134.0f, 34.0f);
    // The reading control (116, 44, 128, 28) grown by 3 gives (113, 41, 134, 34). It is compared
    // within a 5-pixel margin, and the check that expects a mismatch at corner 6 rules out the
    // column's corner.
    EXPECT_TRUE (sameImages (image, wellAlone (controlWell, 5.0f), { 108, 36, 144, 44 }));
    EXPECT_FALSE (sameImages (image, wellAlone (controlWell, 6.0f), { 108, 36, 144, 44 }));

    const juce::Rectangle<float> switchBox (292.0f, 26.0f, 36.0f, 63.0f);
    EXPECT_TRUE (sameImages (image, wellAlone (switchBox, 5.0f), { 288, 22, 44, 72 }));
}

// The header sits at a fractional position, so this checks that the switch wells are placed on
// rounded integer boxes rather than on scaled fractional ones.
TEST (DrawHeaderSlots, SwitchWellsFollowTheIntegerBoxesOfAScaledHeader)
{
    // Header 384 x 73.5 at (18, 200.25): rounded to 384 x 74 (xs' = 0.75, ys' = 74 / 98).
    // Standard box: round(68 x 0.75) = 51 wide, round(36 x 0.7551) = 27 high; third column:
    // left = 18 + round(207) + (round(51) - 51) / 2 = 225, top = 200 + round(19.63) + (round(48.33) - 27) / 2 = 230.
    const auto palette = makeThemePalette (0);
    const juce::Rectangle<float> header (18.0f, 200.25f, 384.0f, 73.5f);
    // m = min(0.75, 0.75) = 0.75, so the expected corner is 6 x 0.75 = 4.5 at mode scale 0.75.
    const auto m = juce::jmin (384.0f / 512.0f, 73.5f / 98.0f);
    const auto image = render (420, 300, [&] (juce::Graphics& g)
                               { drawHeaderSlots (g, header, palette, {}, {}); });
    const auto expected = render (420, 300, [&] (juce::Graphics& g)
                                  { drawModePanel (g, { 225.0f, 230.0f, 51.0f, 27.0f }, 6.0f * m, 0, m); });

    // The third column's box (225, 230, 51, 27) grown by 5 pixels. Only this region is compared,
    // because the expected image holds that one box alone.
    EXPECT_TRUE (sameImages (image, expected, { 220, 225, 61, 37 }));
}

//==============================================================================
TEST (DrawSplitPanels, DrawsTheRulesOnlyWhenTheyAreTallerThanOnePixel)
{
    // The last two arguments differ: 10 to 80 gives rules 70 pixels tall, while 10 to 11 gives a
    // one-pixel span that must draw no rule. The rules stand at x 80 and 120.
    for (const auto mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        const auto palette = makeThemePalette (mode);
        const juce::Rectangle<float> area (0.0f, 0.0f, 200.0f, 98.0f), first (10.0f, 10.0f, 60.0f, 70.0f), second (130.0f, 10.0f, 60.0f, 70.0f);

        const auto withRules = render (200, 98, [&] (juce::Graphics& g)
                                       { drawSplitPanels (g, area, palette, 1.0f, first, second, 80, 120, 10.0f, 80.0f); });
        const auto flat = render (200, 98, [&] (juce::Graphics& g)
                                  { drawSplitPanels (g, area, palette, 1.0f, first, second, 80, 120, 10.0f, 11.0f); });

        // Tactical rules use the divider colour at 0x59, Standard rules use black at 0x61. Both
        // are compared as stored, within 1.
        const auto rule = mode == 1 ? palette.divider.withAlpha ((juce::uint8) 0x59) : juce::Colours::black.withAlpha ((juce::uint8) 0x61);
        EXPECT_TRUE (PaintTest::near (withRules.getPixelAt (80, 40), PaintTest::stored (rule), 1)) << PaintTest::hex (withRules.getPixelAt (80, 40));
        EXPECT_TRUE (PaintTest::near (withRules.getPixelAt (120, 40), PaintTest::stored (rule), 1));
        // Rows 9 and 80 lie just outside the span from 10 up to 80, so the rule covers rows 10 to
        // 79 only.
        EXPECT_EQ (PaintTest::alphaAt (withRules, 80, 9), 0);
        EXPECT_EQ (PaintTest::alphaAt (withRules, 80, 80), 0);

        // The Standard highlight beside each rule.
        EXPECT_EQ (PaintTest::alphaAt (withRules, 81, 40) > 0, mode == 0);

        // With the flat span neither the rule nor its highlight may appear, while the panels
        // either side still draw.
        EXPECT_EQ (PaintTest::alphaAt (flat, 80, 10), 0);
        EXPECT_EQ (PaintTest::alphaAt (flat, 121, 10), 0);
        EXPECT_GT (PaintTest::alphaAt (flat, 40, 10), 0); // the panels are still there
        EXPECT_GT (PaintTest::alphaAt (flat, 160, 10), 0);
    }
}

// Opacity 1.5 is clamped to 1, giving opaque black on rows 0, 3, 6 and 9 and fully transparent
// rows between.
TEST (DrawScanlines, DrawsEveryThirdRowAndClampsTheOpacity)
{
    const auto opaque = render (10, 10, [] (juce::Graphics& g)
                                { drawScanlines (g, { 0.0f, 0.0f, 10.0f, 10.0f }, 1.5f); });

    for (int y = 0; y < 10; ++y)
        EXPECT_EQ (PaintTest::argb (opaque, 5, y), y % 3 == 0 ? 0xff000000u : 0u) << y;

    // Opacity -1 is clamped to 0, so not a single pixel may change.
    const auto none = render (10, 10, [] (juce::Graphics& g)
                              { drawScanlines (g, { 0.0f, 0.0f, 10.0f, 10.0f }, -1.0f); });
    EXPECT_EQ (PaintTest::paintedPixelCount (none), 0);

    // Rows start at the rectangle's top, rounded to whole pixels: 0.6, 3.6, 6.6 -> 1, 4, 7.
    const auto shifted = render (10, 10, [] (juce::Graphics& g)
                                 { drawScanlines (g, { 0.0f, 0.6f, 10.0f, 9.0f }, 1.0f); });
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ (PaintTest::alphaAt (shifted, 5, y), (y == 1 || y == 4 || y == 7) ? 255 : 0) << y;
}

// Dots start 3 pixels in and repeat every 6, at 3, 9, 15, 21 and 27 on each axis of 30 pixels.
// That is 5 x 5 = 25 dots of exactly one pixel each, every one no more opaque than 0x09.
TEST (DrawDotGrid, PlacesFaintAccentDotsEverySixPixels)
{
    const auto palette = makeThemePalette (1);
    const auto image = render (30, 30, [&] (juce::Graphics& g)
                               { drawDotGrid (g, { 0.0f, 0.0f, 30.0f, 30.0f }, palette); });

    EXPECT_GT (PaintTest::alphaAt (image, 3, 3), 0);
    EXPECT_LE (PaintTest::alphaAt (image, 3, 3), 0x09);
    EXPECT_GT (PaintTest::alphaAt (image, 9, 27), 0);
    EXPECT_EQ (PaintTest::alphaAt (image, 6, 3), 0);
    EXPECT_EQ (PaintTest::alphaAt (image, 0, 0), 0);
    EXPECT_EQ (PaintTest::paintedPixelCount (image), 25);
}

// The grid must reproduce, pixel for pixel, the naive loop that fills each 1 x 1 ellipse in the
// accent colour at alpha 0x09. It is checked for every rectangle, at scales 1 and 1.5, and under a
// full and a partial clip.
TEST (DrawDotGrid, PaintsEveryDotAsItsOwnEllipseWouldWhereverTheGridLies)
{
    const auto palette = makeThemePalette (0);
    auto reference = [&] (juce::Graphics& g, juce::Rectangle<float> r)
    {
        g.setColour (palette.accent.withAlpha ((juce::uint8) 0x09));

        for (auto y = r.getY() + 3.0f; y < r.getBottom(); y += 6.0f)
            for (auto x = r.getX() + 3.0f; x < r.getRight(); x += 6.0f)
                g.fillEllipse (x, y, 1.0f, 1.0f);
    };

    // Whole-pixel grids (one tiled fill) far out and near the origin, ragged edges, a fractional
    // grid and a scaled context (ellipse by ellipse), also under a partial clip region.
    const juce::Rectangle<float> rects[] = { { 10.0f, 8.0f, 400.0f, 300.0f }, { 900.0f, 1000.0f, 37.0f, 61.0f }, { 0.0f, 0.0f, 4.0f, 4.0f }, { 5.5f, 7.25f, 100.0f, 50.0f } };

    for (const auto& r : rects)
        for (const auto scale : { 1.0f, 1.5f })
            for (const auto& clip : { juce::Rectangle<int> (0, 0, 1500, 1700), juce::Rectangle<int> (20, 30, 90, 70) })
            {
                SCOPED_TRACE (r.toString() + " scale " + juce::String (scale) + " clip " + clip.toString());
                // The image is large enough for the scaled rectangle plus a 4-pixel margin, so
                // nothing is clipped by the image edge.
                const auto width = (int) (r.getRight() * scale) + 4, height = (int) (r.getBottom() * scale) + 4;
                const auto fast = render (width, height, [&] (juce::Graphics& g)
                                          {
                                              g.addTransform (juce::AffineTransform::scale (scale));
                                              g.reduceClipRegion (clip);
                                              drawDotGrid (g, r, palette); });
                const auto slow = render (width, height, [&] (juce::Graphics& g)
                                          {
                                              g.addTransform (juce::AffineTransform::scale (scale));
                                              g.reduceClipRegion (clip);
                                              reference (g, r); });
                EXPECT_TRUE (sameImages (fast, slow));
            }
}

//==============================================================================
TEST (DrawDisplayWindow, TilesThePanelTextureFromTheWindowsCornerOverItsShadow)
{
    // Each sampled pixel should be black at 0x8c with the texture at 68 % laid over it. The
    // texture is read at the offset from the window's corner (10, 10), with x wrapped every 128
    // pixels. For example, (150, 30) reads texel (140 % 128, 20) = (12, 20).
    for (const auto mode : { 0, 1 })
    {
        const auto palette = makeThemePalette (mode);
        const auto texture = panelTextureImage (mode);
        const auto image = render (200, 80, [&] (juce::Graphics& g)
                                   { drawDisplayWindow (g, { 10.0f, 10.0f, 180.0f, 60.0f }, palette); });

        for (const auto& p : { juce::Point<int> (50, 40), { 150, 30 } })
        {
            const auto expected = juce::Colours::black.withAlpha ((juce::uint8) 0x8c).overlaidWith (texture.getPixelAt ((p.x - 10) % 128, p.y - 10).withMultipliedAlpha (0.68f));
            EXPECT_TRUE (PaintTest::near (image.getPixelAt (p.x, p.y), expected, 2)) << PaintTest::hex (image.getPixelAt (p.x, p.y)) << " vs " << PaintTest::hex (expected);
        }

        // The frame line in the frame colour at alpha 0xa6 (over the face).
        EXPECT_GT (image.getPixelAt (100, 10).getAlpha(), 0xa6 - 2);
    }
}

// The expected values give well I = (6, 6, 188, 108) and J = (8, 8, 184, 104). Row 59 is a
// scanline row and row 60 the plain row just below it.
TEST (DrawTexturedPanel, HasAWellWithScanlinesAndADotGrid)
{
    const auto palette = makeThemePalette (0);
    const auto image = render (200, 120, [&] (juce::Graphics& g)
                               { drawTexturedPanel (g, { 0.0f, 0.0f, 200.0f, 120.0f }, palette); });

    // Well I = (6, 6, 188, 108), J = (8, 8, 184, 104): scanline rows at 8, 11, 14, ...; dots at
    // (11 + 6i, 11 + 6j).
    const auto lineRow = image.getPixelAt (100, 59); // y = 8 + 17 x 3
    const auto plainRow = image.getPixelAt (100, 60);
    // A scanline may only darken the row (0.001 allows for rounding), and the well stays fully
    // opaque there.
    EXPECT_LT (lineRow.getBrightness(), plainRow.getBrightness() + 0.001f);
    EXPECT_EQ (lineRow.getAlpha(), 255);

    // The frame around the well shows the texture, the well the well's own dark gradient.
    EXPECT_GT (image.getPixelAt (3, 60).getBrightness(), image.getPixelAt (100, 100).getBrightness());
}

// The same panel is drawn over red and over blue. Any pixel that differs inside
// texturedPanelOpaqueArea would show the background through, so the two images must be identical
// there.
TEST (DrawTexturedPanel, ItsOpaqueAreaHidesWhateverLiesBelow)
{
    for (const auto mode : { 0, 1 })
        for (const auto& rect : { juce::Rectangle<float> (10.0f, 10.0f, 200.0f, 120.0f), juce::Rectangle<float> (10.5f, 9.75f, 180.25f, 101.5f), juce::Rectangle<float> (0.0f, 0.0f, 30.0f, 40.0f) })
        {
            SCOPED_TRACE (rect.toString());
            const auto palette = makeThemePalette (mode);
            const auto overRed = render (
                220, 140, [&] (juce::Graphics& g)
                { drawTexturedPanel (g, rect, palette); },
                juce::Colours::red);
            const auto overBlue = render (
                220, 140, [&] (juce::Graphics& g)
                { drawTexturedPanel (g, rect, palette); },
                juce::Colours::blue);
            const auto opaque = texturedPanelOpaqueArea (rect);

            EXPECT_TRUE (sameImages (overRed, overBlue, opaque));
            // The opaque area must also lie within the whole-pixel box around the panel, including
            // for fractional rectangles.
            EXPECT_TRUE (rect.getSmallestIntegerContainer().contains (opaque));
        }

    // (10, 10, 200, 120) gives (22, 22, 176, 96), which is 12 pixels in from each edge. A
    // 24-pixel-wide panel leaves 24 - 2 x 12 = 0 width, so its opaque area is empty.
    EXPECT_EQ (texturedPanelOpaqueArea ({ 10.0f, 10.0f, 200.0f, 120.0f }), juce::Rectangle<int> (22, 22, 176, 96));
    EXPECT_TRUE (texturedPanelOpaqueArea ({ 0.0f, 0.0f, 24.0f, 40.0f }).isEmpty());
}

TEST (DrawScreenBackground, TacticalFillsTheMarginStandardLeavesIt)
{
    for (const auto mode : { 0, 1 })
    {
        const auto palette = makeThemePalette (mode);
        const auto image = render (100, 100, [&] (juce::Graphics& g)
                                   { drawScreenBackground (g, { 0, 0, 100, 100 }, palette); });

        // (5, 50) lies in the margin: it holds the background colour in Tactical and stays
        // transparent in Standard.
        EXPECT_EQ (PaintTest::argb (image, 5, 50), mode == 1 ? palette.background.getARGB() : 0u);
        // The pixel near the top should be the surface brightened by 0.05, and the one near the
        // bottom the background darkened by 0.1, each within 2.
        EXPECT_TRUE (PaintTest::near (image.getPixelAt (50, 12), palette.surface.brighter (0.05f), 2));
        EXPECT_TRUE (PaintTest::near (image.getPixelAt (50, 87), palette.background.darker (0.1f), 2));
    }
}

TEST (DrawWindowBezel, TheStandardFrameIsBrushedSteelAroundAnUntouchedScreen)
{
    const auto image = render (200, 200, [] (juce::Graphics& g)
                               { drawWindowBezel (g, { 0.0f, 0.0f, 200.0f, 200.0f }, 0); });

    // Both samples lie on the frame at mid-height, 5 pixels in from the left and right sides.
    const auto left = image.getPixelAt (5, 100), right = image.getPixelAt (194, 100);
    EXPECT_EQ (left.getAlpha(), 255);
    EXPECT_GT (left.getBrightness(), right.getBrightness()); // light to dark from left to right
    EXPECT_GT (left.getBrightness(), 0.7f);
    // The centre and (13, 100) stay transparent, so in Standard the frame ends before x 13 and the
    // screen area is left untouched.
    EXPECT_EQ (PaintTest::alphaAt (image, 100, 100), 0);
    EXPECT_EQ (PaintTest::alphaAt (image, 13, 100), 0);
}

TEST (DrawWindowBezel, TheTacticalFrameIsDarkAndDithered)
{
    const auto image = render (200, 200, [] (juce::Graphics& g)
                               { drawWindowBezel (g, { 0.0f, 0.0f, 200.0f, 200.0f }, 1); });

    // (4 XOR 100) AND 3 is 0: a dither dot; (6 XOR 100) AND 3 is 2: none. Same row, same gradient.
    const auto dot = image.getPixelAt (4, 100), plain = image.getPixelAt (6, 100);
    EXPECT_LT (dot.getBrightness(), plain.getBrightness());
    EXPECT_LT (plain.getBrightness(), 0.25f);

    // Inside the frame only its shadow (black at alpha 0x80, laid before the ring) lies.
    EXPECT_EQ (PaintTest::argb (image, 100, 100), 0x80000000u);
}

// The fast bezel must match this dot-by-dot reference exactly, including under translation,
// fractional frames, scaling and partial clips.
TEST (DrawTacticalBezel, SkipsNoVisibleDitherDot)
{
    // The reference draws every dot of the frame's dither one by one.
    auto reference = [] (juce::Graphics& g, juce::Rectangle<float> outer, juce::Rectangle<float> inner, float co, float ci)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
        // The shadow is drawn before the clip is set, shifted 3 down with corner co + 1, so it
        // shows through the hole of the ring as well as below it.
        g.fillRoundedRectangle (outer.translated (0.0f, 3.0f), co + 1.0f);
        {
            juce::Graphics::ScopedSaveState saved (g);
            juce::Path ring;
            ring.addRoundedRectangle (outer, co);
            ring.addRoundedRectangle (inner, ci);
            // Even-odd filling turns the inner rounded rectangle into a hole, so the clip is the
            // ring only.
            ring.setUsingNonZeroWinding (false);
            g.reduceClipRegion (ring);

            juce::ColourGradient matte (juce::Colour (0xff3a3a38), outer.getCentreX(), outer.getY(), juce::Colour (0xff121210), outer.getCentreX(), outer.getBottom(), false);
            matte.addColour (0.45, juce::Colour (0xff282826));
            g.setGradientFill (matte);
            g.fillRect (outer);

            g.setColour (juce::Colour (0x38080808));
            // Dots are tested on a 2-pixel lattice with the coordinates truncated to int. A dot is
            // drawn where (x XOR y) AND 3 is 0, which moves the pattern when a fractional frame
            // moves the lattice.
            for (float y = outer.getY(); y < outer.getBottom(); y += 2.0f)
                for (float x = outer.getX(); x < outer.getRight(); x += 2.0f)
                    if ((((int) x ^ (int) y) & 3) == 0)
                        g.fillRect (juce::Rectangle<float> (x, y, 1.0f, 1.0f));

            // A white-to-black shading over the dither, still inside the ring clip.
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x14), outer.getCentreX(), outer.getY(), juce::Colours::black.withAlpha ((juce::uint8) 0x73), outer.getCentreX(), outer.getBottom(), false));
            g.fillRect (outer);
        }
        // The top highlight is drawn after the saved state is restored, so it is not clipped to
        // the ring. It runs along the straight part of the top edge, between the corners.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
        g.drawLine (outer.getX() + co, outer.getY() + 1.5f, outer.getRight() - co, outer.getY() + 1.5f, 1.0f);
    };

    struct Case
    {
        juce::Rectangle<float> outer, inner;
        juce::Rectangle<int> clip;
        float scale;
    };

    // Whole pixels at scale 1 (the tiled fill), fractional frames and a scaled context (dot by
    // dot), each also under partial clip regions.
    const juce::Rectangle<float> outer (3.0f, 5.0f, 157.0f, 121.0f), inner (15.0f, 17.0f, 133.0f, 97.0f);
    const juce::Rectangle<float> fractional (3.5f, 4.25f, 150.5f, 120.0f), fractionalInner (15.5f, 16.25f, 126.5f, 96.0f);
    const Case cases[] = {
        { outer, inner, { 0, 0, 170, 140 }, 1.0f },
        { outer, inner, { 7, 20, 50, 90 }, 1.0f },
        { outer, inner, { 100, 100, 70, 40 }, 1.0f },
        { outer.translated (-1.0f, 0.0f), inner.translated (-1.0f, 0.0f), { 0, 0, 170, 140 }, 1.0f },
        { fractional, fractionalInner, { 0, 0, 170, 140 }, 1.0f },
        { fractional, fractionalInner, { 7, 20, 50, 90 }, 1.0f },
        { outer, inner, { 0, 0, 170, 140 }, 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.outer.toString() + " clip " + c.clip.toString() + " scale " + juce::String (c.scale));
        // 340 x 280 holds the largest clip, 170 x 140, at scale 2.
        const auto fast = render (340, 280, [&] (juce::Graphics& g)
                                  {
                                      g.addTransform (juce::AffineTransform::scale (c.scale));
                                      g.reduceClipRegion (c.clip);
                                      drawTacticalBezel (g, c.outer, c.inner, 16.0f, 12.0f); });
        const auto slow = render (340, 280, [&] (juce::Graphics& g)
                                  {
                                      g.addTransform (juce::AffineTransform::scale (c.scale));
                                      g.reduceClipRegion (c.clip);
                                      reference (g, c.outer, c.inner, 16.0f, 12.0f); });
        EXPECT_TRUE (sameImages (fast, slow));
    }
}

TEST (DrawWindowBackdrop, CastsAShadowBelowTheWindow)
{
    for (const auto mode : { 0, 1 })
    {
        const auto image = render (100, 120, [&] (juce::Graphics& g)
                                   { drawWindowBackdrop (g, { 0.0f, 0.0f, 100.0f, 100.0f }, mode); });

        // The window ends at row 100. The shadow must be strong 3 rows below it and gone by row
        // 110.
        EXPECT_GT (PaintTest::alphaAt (image, 50, 103), 0x80);
        EXPECT_EQ (PaintTest::alphaAt (image, 50, 110), 0);
    }

    // Standard also lays the navy body under the whole window.
    const auto standard = render (100, 120, [] (juce::Graphics& g)
                                  { drawWindowBackdrop (g, { 0.0f, 0.0f, 100.0f, 100.0f }, 0); });
    // At (50, 1), inside the window, Standard's body colour must show, within 1.
    EXPECT_TRUE (PaintTest::near (standard.getPixelAt (50, 1), juce::Colour (0xff0a1221), 1));
}

//==============================================================================
TEST (DrawPrimaryButtonWell, TheOutermostLayerHasAlphaByteOneWhenEnabledAndFadesWhenDisabled)
{
    // s = 4: the widest layer (t = 62.4) reaches 44.9 pixels above the button, the next one 42.7:
    // row 56 of a button at y 100 lies in the outermost layer only.
    const juce::Rectangle<float> button (100.0f, 100.0f, 200.0f, 60.0f);
    const auto enabled = render (400, 260, [&] (juce::Graphics& g)
                                 { drawPrimaryButtonWell (g, button, 4.0f, true, 30.0f, 0); });
    const auto disabled = render (400, 260, [&] (juce::Graphics& g)
                                  { drawPrimaryButtonWell (g, button, 4.0f, false, 30.0f, 0); });

    // Rows reached only by the outermost layer hold alpha 1. Disabled, that becomes 1 x 0.35,
    // which the stored byte rounds to 0. Row 54 is beyond every layer.
    EXPECT_EQ (PaintTest::alphaAt (enabled, 200, 56), 1);
    EXPECT_EQ (PaintTest::alphaAt (disabled, 200, 56), 0);
    EXPECT_EQ (PaintTest::alphaAt (enabled, 200, 54), 0);

    // Where all twenty layers overlap they add up to about 9 %; disabled, to 0.35 of that.
    const auto full = PaintTest::alphaAt (enabled, 200, 99), faint = PaintTest::alphaAt (disabled, 200, 99);
    // 23 / 255 is about 9 %.
    EXPECT_NEAR (full, 23, 2);
    EXPECT_NEAR (faint, full * 0.35, 1.5);
}

TEST (DrawPrimaryButtonWell, BrightensWhatLiesBelowAndNeverDarkensIt)
{
    for (const auto mode : { 0, 1 })
    {
        // The well is drawn over the palette background with each mode's own corner size.
        SCOPED_TRACE (mode);
        const auto palette = makeThemePalette (mode);
        const juce::Rectangle<float> button (80.0f, 80.0f, 140.0f, 50.0f);
        const auto image = render (
            300, 200, [&] (juce::Graphics& g)
            { drawPrimaryButtonWell (g, button, 1.0f, true, primaryButtonCornerSize (button, 1.0f, mode == 1), mode); },
            palette.background);

        // Points just above, left of and below the button: no channel may fall below the
        // background, and brightness must rise by more than 0.02.
        for (const auto& p : { juce::Point<int> (150, 75), { 150, 79 }, { 75, 100 }, { 150, 133 } })
        {
            const auto c = image.getPixelAt (p.x, p.y);
            EXPECT_GE (c.getRed(), palette.background.getRed());
            EXPECT_GE (c.getGreen(), palette.background.getGreen());
            EXPECT_GE (c.getBlue(), palette.background.getBlue());
            EXPECT_GT (c.getBrightness(), palette.background.getBrightness() + 0.02f) << PaintTest::hex (c);
        }

        // Far above the glow, the background stays exactly as it was.
        EXPECT_EQ (PaintTest::argb (image, 150, 20), palette.background.getARGB());
    }
}

TEST (DrawPrimaryButtonWell, IsCyanAboveInStandardAndLimeInTactical)
{
    const juce::Rectangle<float> button (40.0f, 40.0f, 120.0f, 50.0f);
    const auto standard = render (200, 130, [&] (juce::Graphics& g)
                                  { drawPrimaryButtonWell (g, button, 1.0f, true, 25.0f, 0); });
    const auto tactical = render (200, 130, [&] (juce::Graphics& g)
                                  { drawPrimaryButtonWell (g, button, 1.0f, true, 7.0f, 1); });

    // Row 39 lies one pixel above the button's top edge at y 40.
    const auto s = standard.getPixelAt (100, 39), t = tactical.getPixelAt (100, 39);
    EXPECT_GT (s.getBlue(), s.getRed());
    EXPECT_GT (t.getRed(), t.getBlue());
}

TEST (DrawPrimaryButtonShadow, LaysTwoShadowsBelowAnEnabledButtonOnly)
{
    // The button ends at row 72, so row 73 is the first row below it.
    const juce::Rectangle<float> button (10.0f, 10.0f, 100.0f, 62.0f); // u = 1
    const auto enabled = render (120, 90, [&] (juce::Graphics& g)
                                 { drawPrimaryButtonShadow (g, button, 1.0f, true, 8.0f); });
    const auto disabled = render (120, 90, [&] (juce::Graphics& g)
                                  { drawPrimaryButtonShadow (g, button, 1.0f, false, 8.0f); });

    // Two layers combine as a + b x (255 - a) / 255 = 66 + 107 x 189 / 255, about 145.
    EXPECT_NEAR (PaintTest::alphaAt (enabled, 60, 73), 0x42 + 0x6b * (255 - 0x42) / 255, 2); // both layers
    EXPECT_NEAR (PaintTest::alphaAt (enabled, 60, 76), 0x42, 1);                             // the lower one
    EXPECT_EQ (PaintTest::alphaAt (enabled, 60, 78), 0);
    EXPECT_EQ (PaintTest::paintedPixelCount (disabled), 0);
}

TEST (PrimaryButtonCornerSize, IsAPillInStandardAndASmallCornerInTactical)
{
    // Standard gives half the height (62 / 2 = 31), which makes a pill. Tactical gives 6 at s = 1
    // but 0.14 x 62 = 8.68 at s = 2, not 12. At s = 0.5 it gives 4.5, which is 6 x 0.75.
    EXPECT_FLOAT_EQ (primaryButtonCornerSize ({ 0.0f, 0.0f, 200.0f, 62.0f }, 1.0f, false), 31.0f);
    EXPECT_FLOAT_EQ (primaryButtonCornerSize ({ 0.0f, 0.0f, 200.0f, 62.0f }, 1.0f, true), 6.0f);
    EXPECT_FLOAT_EQ (primaryButtonCornerSize ({ 0.0f, 0.0f, 200.0f, 62.0f }, 2.0f, true), 0.14f * 62.0f);
    EXPECT_FLOAT_EQ (primaryButtonCornerSize ({ 0.0f, 0.0f, 200.0f, 62.0f }, 0.5f, true), 4.5f); // s clamped to 0.75
}

//==============================================================================
TEST (DrawLed, AnOnLampIsItsColourWithAHaloAndAnOffLampIsDimmed)
{
    const auto colour = juce::Colour (0xffff7043);
    // The lamp is centred at (20, 20) with radius 4. (20, 22) lies inside the lamp, (20, 26) in
    // the halo 6 pixels out, and (20, 29) beyond both.
    auto lamp = [&] (bool on, bool halo)
    { return render (40, 40, [&] (juce::Graphics& g)
                     { drawLed (g, { 20.0f, 20.0f }, 4.0f, colour, on, halo); }); };

    const auto onWithHalo = lamp (true, true);
    EXPECT_EQ (PaintTest::argb (onWithHalo, 20, 22), colour.getARGB());
    EXPECT_TRUE (PaintTest::near (onWithHalo.getPixelAt (20, 26), PaintTest::stored (colour.withAlpha (0.35f)), 1));
    EXPECT_EQ (PaintTest::alphaAt (onWithHalo, 20, 29), 0);

    const auto onWithoutHalo = lamp (true, false);
    EXPECT_EQ (PaintTest::argb (onWithoutHalo, 20, 22), colour.getARGB());
    EXPECT_EQ (PaintTest::alphaAt (onWithoutHalo, 20, 26), 0);

    const auto off = lamp (false, false);
    // An off lamp is its colour at alpha 0x2e. An off lamp's halo is checked only by its alpha, 20
    // / 255, which is about 0.08.
    EXPECT_TRUE (PaintTest::near (off.getPixelAt (20, 22), PaintTest::stored (colour.withAlpha ((juce::uint8) 0x2e)), 1));

    const auto offWithHalo = lamp (false, true);
    EXPECT_NEAR (PaintTest::alphaAt (offWithHalo, 20, 26), 20, 1); // 0.08
}

TEST (DrawGoldenRule, IsTheRowDividedByTheGoldenRatioCentredInTheSelectorColour)
{
    for (const auto mode : { 0, 1 })
    {
        const auto palette = makeThemePalette (mode);
        // The rule must cover a single row: ink on row 4, none on rows 3 and 5. Its length is
        // 161.8034 / 1.618034 = 100, centred in the row: 20 + (161.8 - 100) / 2 = 50.9.
        const auto image = render (200, 10, [&] (juce::Graphics& g)
                                   { drawGoldenRule (g, 20.0f, 161.8034f, 4.0f, palette); });

        // length 100 from x 50.9 to 150.9
        EXPECT_TRUE (PaintTest::near (image.getPixelAt (100, 4), PaintTest::stored (selectorTextColour (palette).withAlpha ((juce::uint8) 0x59)), 1));
        EXPECT_EQ (PaintTest::alphaAt (image, 49, 4), 0);
        EXPECT_EQ (PaintTest::alphaAt (image, 152, 4), 0);
        EXPECT_GT (PaintTest::alphaAt (image, 51, 4), 0);
        EXPECT_EQ (PaintTest::alphaAt (image, 100, 3), 0);
        EXPECT_EQ (PaintTest::alphaAt (image, 100, 5), 0);
    }
}
