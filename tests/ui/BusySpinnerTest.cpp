#include "ui/BusySpinner.h"

#include "PaintTestSupport.h"

#include <gtest/gtest.h>

// The ring of a 100 x 100 rectangle has radius 38 around (50, 50). Angles are clockwise from
// twelve o'clock; the arc covers 259.2 degrees from the start angle, the track the whole circle.

namespace
{
juce::Image spinner (const ThemePalette& palette, float s, float fontHeight, float startAngle)
{
    return PaintTest::render (100, 100, [&] (juce::Graphics& g)
                              { drawBusySpinner (g, palette, { 0, 0, 100, 100 }, s, fontHeight, startAngle); });
}
} // namespace

TEST (BusySpinner, TheArcIsTheAccentAndTheGapShowsOnlyTheFaintTrack)
{
    for (const auto mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        const auto palette = makeThemePalette (mode);
        const auto image = spinner (palette, 1.0f, 40.0f, 0.0f);

        // Three o'clock lies on the arc.
        EXPECT_EQ (PaintTest::hex (image.getPixelAt (88, 49)), PaintTest::hex (palette.accent));

        // Nine o'clock (270 degrees) lies in the gap: the track in the accent at alpha 0x38.
        const auto track = image.getPixelAt (11, 49);
        EXPECT_NEAR (track.getAlpha(), 0x38, 2);
        EXPECT_TRUE (PaintTest::near (track.withAlpha (1.0f), palette.accent, 6)) << PaintTest::hex (track);
    }
}

TEST (BusySpinner, TheGlowFollowsTheArcOutsideTheRingButNotTheGap)
{
    const auto palette = makeThemePalette (0);
    const auto image = spinner (palette, 1.0f, 40.0f, 0.0f);

    // Radius 42 to 43 at three o'clock (arc) and at nine o'clock (gap).
    EXPECT_GT (PaintTest::alphaAt (image, 92, 49), 0);
    EXPECT_EQ (PaintTest::alphaAt (image, 7, 49), 0);
}

TEST (BusySpinner, TheStartAngleTurnsTheArc)
{
    const auto palette = makeThemePalette (0);
    const auto image = spinner (palette, 1.0f, 40.0f, juce::MathConstants<float>::pi);

    // Starting at six o'clock the arc ends at 79.2 degrees past twelve: three o'clock is in the gap.
    EXPECT_NEAR (PaintTest::alphaAt (image, 88, 49), 0x38, 2);
    EXPECT_EQ (PaintTest::hex (image.getPixelAt (11, 49)), PaintTest::hex (palette.accent));
}

TEST (BusySpinner, TheStrokeIsNeverThinnerThanTwoAndAHalfPixels)
{
    const auto palette = makeThemePalette (0);

    // 1 x 20 x 0.055 = 1.1 is raised to 2.5: the track spans radius 36.75 to 39.25 (x 10.75 to
    // 13.25 at nine o'clock), so pixels 11 and 12 are fully covered and pixel 10 a quarter.
    const auto thin = spinner (palette, 1.0f, 20.0f, 0.0f);
    EXPECT_NEAR (PaintTest::alphaAt (thin, 11, 49), 0x38, 2);
    EXPECT_NEAR (PaintTest::alphaAt (thin, 12, 49), 0x38, 2);
    EXPECT_LT (PaintTest::alphaAt (thin, 10, 49), 0x38 / 2);
    EXPECT_EQ (PaintTest::alphaAt (thin, 8, 49), 0);

    // 1 x 100 x 0.055 = 5.5 reaches pixel 9.
    const auto thick = spinner (palette, 1.0f, 100.0f, 0.0f);
    EXPECT_NEAR (PaintTest::alphaAt (thick, 10, 49), 0x38, 2);
    EXPECT_GT (PaintTest::alphaAt (thick, 9, 49), 0);
}

TEST (BusySpinner, DrawsNothingInAnEmptyRectangle)
{
    const auto image = PaintTest::render (20, 20, [] (juce::Graphics& g)
                                          { drawBusySpinner (g, makeThemePalette (0), { 10, 10, 0, 10 }, 1.0f, 40.0f, 0.0f); });
    EXPECT_EQ (PaintTest::paintedPixelCount (image), 0);
}
