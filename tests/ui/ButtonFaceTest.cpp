#include "ui/PaintHelpers.h"

#include "LookTestSupport.h"
#include "PaintTestSupport.h"

#include <gtest/gtest.h>

// A 60 x 30 face at the origin of a transparent 60 x 32 image: the centre shows the fill, the
// middle of the top row the outline over the fill (the outline is 1 pixel wide, inset by 0.5).

namespace
{
struct FaceCase
{
    int mode;
    bool on, down, highlighted;
};

juce::Image face (const ThemePalette& palette, bool on, bool down, bool highlighted)
{
    return PaintTest::render (60, 32, [&] (juce::Graphics& g)
                              { drawButtonFace (g, { 0.0f, 0.0f, 60.0f, 30.0f }, palette, on, down, highlighted); });
}

juce::Colour expectedFill (const ThemePalette& p, const FaceCase& c)
{
    const auto base = c.on ? p.highlight : p.fieldBackground;
    return c.down ? base.darker (0.08f) : (c.highlighted ? base.brighter (0.06f) : base);
}

/** The outline colour, or transparent when the face has none. */
juce::Colour expectedOutline (const ThemePalette& p, bool on)
{
    if (on)
        return p.isTactical() ? p.divider.withAlpha ((juce::uint8) 0xa6) : p.accent.withAlpha ((juce::uint8) 0xd9);

    return p.isTactical() ? p.textMuted : p.divider.withAlpha ((juce::uint8) 0x80);
}
} // namespace

TEST (DrawButtonFace, FillAndOutlineFollowTheStateAndTheTheme)
{
    const FaceCase cases[] = {
        { 0, false, false, false },
        { 0, true, false, false },
        { 0, false, false, true },
        { 0, true, false, true },
        { 1, false, false, false },
        { 1, true, false, false },
        { 1, false, false, true },
        { 1, true, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode) + " on " + juce::String ((int) c.on) + " highlighted " + juce::String ((int) c.highlighted));
        const auto palette = makeThemePalette (c.mode);
        const auto image = face (palette, c.on, c.down, c.highlighted);
        const auto fill = expectedFill (palette, c);

        EXPECT_TRUE (PaintTest::near (image.getPixelAt (30, 15), fill, 1)) << PaintTest::hex (image.getPixelAt (30, 15));
        EXPECT_TRUE (PaintTest::near (image.getPixelAt (30, 0), PaintTest::stored (fill, expectedOutline (palette, c.on)), 1))
            << PaintTest::hex (image.getPixelAt (30, 0));
    }
}

TEST (DrawButtonFace, APressedFaceIsDarkerAndSitsHalfAPixelLower)
{
    for (const auto mode : { 0, 1 })
    {
        const auto palette = makeThemePalette (mode);
        EXPECT_TRUE (PaintTest::near (face (palette, true, true, true).getPixelAt (30, 15), palette.highlight.darker (0.08f), 1));
    }

    // A pressed Tactical face that is off: half a pixel lower, so its top row and the row below
    // the face are only partly covered.
    const auto image = face (makeThemePalette (1), false, true, false);
    EXPECT_GT (PaintTest::alphaAt (image, 30, 0), 0);
    EXPECT_LT (PaintTest::alphaAt (image, 30, 0), 255);
    EXPECT_GT (PaintTest::alphaAt (image, 30, 30), 0);
    EXPECT_LT (PaintTest::alphaAt (image, 30, 30), 255);
    EXPECT_EQ (PaintTest::alphaAt (image, 30, 31), 0);
}

TEST (DrawButtonFace, AFaceThatIsOffStandsOutOfTheTacticalPanelsByItsOutline)
{
    // An unticked checkbox, the clear button and the settings page's buttons sit on the Tactical
    // background and surface: their outline must stand out by 3:1 at least.
    const auto palette = makeThemePalette (1);

    for (const auto panel : { palette.background, palette.surface, palette.fieldBackground })
    {
        const auto image = PaintTest::render (60, 32, [&] (juce::Graphics& g)
                                              { drawButtonFace (g, { 0.0f, 0.0f, 60.0f, 30.0f }, palette, false, false, false); },
                                              panel);
        const auto outline = image.getPixelAt (30, 0); // the outline covers the top row

        EXPECT_GE (LookTestSupport::contrastRatio (outline, panel), 3.0) << PaintTest::hex (outline) << " on " << PaintTest::hex (panel);
    }
}

TEST (DrawButtonFace, DrawsNothingInAnEmptyRectangle)
{
    const auto image = PaintTest::render (20, 20, [] (juce::Graphics& g)
                                          { drawButtonFace (g, { 5.0f, 5.0f, 10.0f, 0.0f }, makeThemePalette (0), true, false, false); });
    EXPECT_EQ (PaintTest::paintedPixelCount (image), 0);
}
