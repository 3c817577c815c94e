// The loudspeaker, trash and language glyphs and text centred on a point, probed in images.

#include "ui/ButtonGlyphs.h"

#include "LookTestSupport.h"
#include "harness/TemporaryUserFolders.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

using namespace LookTestSupport;

namespace
{
// The only ink colour in the loudspeaker and trash images, so a fully covered pixel can be
// compared with it exactly and partial coverage read from alpha alone.
const auto white = juce::Colours::white;

// Paints the trash glyph with its rectangle filling the whole image, so a bigger image is also a
// bigger button.
juce::Image trash (int width, int height)
{
    return paintInto (width, height, [=] (juce::Graphics& g)
                      { drawTrashGlyph (g, { 0.0f, 0.0f, (float) width, (float) height }, white); });
}

// The muted flag is the only difference between the two images the loudspeaker tests compare, so a
// probed pixel that changes can only come from the waves or the strike.
juce::Image speaker (bool muted)
{
    // A 56 x 56 rectangle: two pixels per grid unit.
    return paintInto (56, 56, [=] (juce::Graphics& g)
                      { drawMuteGlyph (g, { 0.0f, 0.0f, 56.0f, 56.0f }, white, muted); });
}
} // namespace

TEST (ButtonGlyphs, TheTrashGlyphKeepsItsFourteenPixelBoxCentredInAnyButton)
{
    // Box 14.04 centred: the body spans 11.79 pixels across, the handle rises 1.36 above the lid.
    const auto small = inkBounds (trash (40, 40), 8);
    const auto large = inkBounds (trash (120, 80), 8);

    // The 11.79-wide body touches 12 columns; the 16 rows hold the body, the lid and the handle
    // above it, with their soft edges.
    EXPECT_EQ (small.getWidth(), 12);
    EXPECT_EQ (small.getHeight(), 16);
    EXPECT_EQ (large.getWidth(), small.getWidth()) << "the glyph does not scale";
    EXPECT_EQ (large.getHeight(), small.getHeight());
    // A centred glyph's ink centre is half the image width: 40 / 2 = 20 for the small button and
    // 120 / 2 = 60 for the large one.
    EXPECT_EQ (small.getCentreX(), 20);
    EXPECT_EQ (large.getCentreX(), 60);
}

TEST (ButtonGlyphs, TheTrashGlyphsSlotsAreDarkerThanItsBody)
{
    // Slot i at x0 + (0.28 + 0.18 i) x 14.04, 1.12 wide, from y0 + 5.06: x0 = y0 = 12.98 in 40 x 40.
    const auto image = paintInto (40, 40, [] (juce::Graphics& g)
                                  { drawTrashGlyph (g, { 0.0f, 0.0f, 40.0f, 40.0f }, juce::Colour (0xffc0c0c0)); });
    // With x0 = (40 - 14.04) / 2 = 12.98, slot 0 runs from 12.98 + 0.28 x 14.04 = 16.91 to 18.03,
    // so column 17 lies inside it; row 22 is below the slot top at 12.98 + 5.06 = 18.04.
    const auto slot = image.getPixelAt (17, 22);
    // Column 24 is expected to be plain body, filled in exactly the colour passed to the glyph.
    const auto body = image.getPixelAt (24, 22);
    EXPECT_EQ (body.getARGB(), 0xffc0c0c0u);
    // A margin of 30 in red keeps anti-aliasing at a slot edge from passing for a slot; hex prints
    // the pixel on failure.
    EXPECT_LT (slot.getRed(), body.getRed() - 30) << hex (slot);
}

TEST (ButtonGlyphs, TheLoudspeakerShowsSoundWavesOrAStrikeWhenMuted)
{
    const auto sounding = speaker (false);
    const auto muted = speaker (true);

    // The speaker body (grid 6..13.5 across, 10.5..17.5 down) is there either way.
    EXPECT_EQ (sounding.getPixelAt (20, 28).getARGB(), white.getARGB());
    // At two pixels per grid unit, probe (20, 28) is grid (10, 14), inside the body, and it is
    // checked in both images.
    EXPECT_EQ (muted.getPixelAt (20, 28).getARGB(), white.getARGB());

    // The outer wave's crest at grid (21.2, 14.9); the strike (8, 8) -> (22, 20) passes grid (21.2, 19.3).
    EXPECT_GT (sounding.getPixelAt (42, 29).getAlpha(), 128);
    EXPECT_EQ (sounding.getPixelAt (42, 38).getAlpha(), 0);
    EXPECT_GT (muted.getPixelAt (42, 38).getAlpha(), 128);
    EXPECT_EQ (muted.getPixelAt (42, 29).getAlpha(), 0);

    // Nothing right of the outer wave.
    EXPECT_FALSE (hasInk (sounding, { 46, 0, 10, 56 }));
}

TEST (ButtonGlyphs, TheLoudspeakerStretchesWithItsRectangle)
{
    // Twice as wide as the square image and just as high, so only the horizontal grid unit
    // doubles.
    const auto wide = paintInto (112, 56, [] (juce::Graphics& g)
                                 { drawMuteGlyph (g, { 0.0f, 0.0f, 112.0f, 56.0f }, white, true); });
    const auto square = speaker (true);
    // The threshold of 128 keeps faint edges out of both bounds; the width may miss exact doubling
    // by 4 pixels and the height may differ by 3, which leaves room for the thicker strike.
    EXPECT_NEAR (inkBounds (wide, 128).getWidth(), 2 * inkBounds (square, 128).getWidth(), 4);
    EXPECT_NEAR (inkBounds (wide, 128).getHeight(), inkBounds (square, 128).getHeight(), 3) << "only the strike grows thicker";
}

//==============================================================================
namespace
{
// Every test draws against the Standard palette (mode 0), which it also passes to the glyph, so
// the expected colours match the drawing by construction.
struct LanguageGlyph : ::testing::Test
{
    TemporaryUserFolders folders;
    const ThemePalette palette = makeThemePalette (0);

    // setUiLanguage changes state outside the fixture; resetting it to the system language here
    // keeps each test's choice from reaching later tests. The destructor body runs before the
    // members are destroyed, so the folders still exist at this point.
    ~LanguageGlyph() override { setUiLanguage (UiLanguage::system); }

    /** A large glyph: F = 120 x 90, u = 89 / 28: "中" centred near (47, 28), "EN" near (73, 62). */
    juce::Image draw (bool highlighted = false) const
    {
        return paintInto (120, 90, [&] (juce::Graphics& g)
                          {
                              const juce::Rectangle<float> face (0.5f, 0.5f, 119.0f, 89.0f);
                              // The unit is the face height over 28: 89 / 28 = 3.18 pixels. The
                              // dispatch test expects the same unit for the language button.
                              drawLanguageGlyph (g, face, palette, face.getHeight() / 28.0f, highlighted); });
    }

    // Counts pixels in the area that are mostly opaque (alpha above 160) and that, once made fully
    // opaque, lie within the tolerance of the colour. Forcing the alpha compares colour alone, and
    // the alpha floor leaves out edge pixels whose colour is blended.
    static int pixelsLike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 8)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                count += p.getAlpha() > 160 && closeTo (p.withAlpha ((juce::uint8) 255), colour, tolerance) ? 1 : 0;
            }

        return count;
    }

    // The two areas share columns 54 to 59 but no rows (10 to 41 against 48 to 79), so no pixel is
    // counted in both.
    const juce::Rectangle<int> chineseArea{ 28, 10, 32, 32 }, englishArea{ 54, 48, 40, 32 };
};
} // namespace

TEST_F (LanguageGlyph, TheInterfaceLanguageIsMarkedInAccentTheOtherInSecondaryText)
{
    setUiLanguage (UiLanguage::english);
    auto image = draw();
    // At least 10 matching pixels shows that a label is drawn in that colour; zero accent pixels
    // in the other area shows that only one label is marked.
    EXPECT_GT (pixelsLike (image, englishArea, palette.accent), 10);
    EXPECT_EQ (pixelsLike (image, chineseArea, palette.accent), 0);
    EXPECT_GT (pixelsLike (image, chineseArea, palette.textSecondary), 10);

    setUiLanguage (UiLanguage::chinese);
    // Drawn again after the switch: the glyph takes the language at drawing time.
    image = draw();
    EXPECT_GT (pixelsLike (image, chineseArea, palette.accent), 10);
    EXPECT_EQ (pixelsLike (image, englishArea, palette.accent), 0);
    EXPECT_GT (pixelsLike (image, englishArea, palette.textSecondary), 10);
}

TEST_F (LanguageGlyph, EnglishIsMarkedWhenTheSystemLanguageDecidesIt)
{
    // The test process runs with LANG=en_US.UTF-8.
    setUiLanguage (UiLanguage::system);
    // ASSERT stops the test here if the process's system language is not English, so a failure
    // points to the environment rather than the glyph.
    ASSERT_TRUE (isEnglishUi());
    const auto image = draw();
    EXPECT_GT (pixelsLike (image, englishArea, palette.accent), 10);
    EXPECT_EQ (pixelsLike (image, chineseArea, palette.accent), 0);
}

TEST_F (LanguageGlyph, AHighlightedGlyphBrightensBothLabels)
{
    setUiLanguage (UiLanguage::english);
    const auto image = draw (true);
    EXPECT_GT (pixelsLike (image, englishArea, palette.accent.brighter (0.08f)), 10);
    EXPECT_GT (pixelsLike (image, chineseArea, palette.textSecondary.brighter (0.08f)), 10);
    // Zero pixels of the unbrightened accent shows that the highlight replaces the colour
    // everywhere in the label.
    EXPECT_EQ (pixelsLike (image, englishArea, palette.accent), 0);
}

TEST_F (LanguageGlyph, TheChineseLabelIsARealGlyphNotTheMissingGlyphBox)
{
    setUiLanguage (UiLanguage::chinese);
    // Threshold 100, and only within the Chinese area, so the English label's ink cannot widen the
    // bounds.
    const auto ink = inkBounds (draw(), 100, chineseArea);

    // "中" is a tall cross: its middle column is inked from top to bottom, while the box of a
    // missing glyph is hollow in the middle.
    const auto image = draw();
    // Counts the rows inside the ink bounds that are inked through the middle column, at threshold
    // 100.
    const auto inkedRows = rowsInkedThroughTheMiddle (image, ink, 100);

    // With u = 3.18 the character stands at least 14 pixels tall, and all its rows but one must be
    // inked through the middle.
    EXPECT_GE (ink.getHeight(), 14);
    EXPECT_GE (inkedRows, ink.getHeight() - 1);
}

TEST_F (LanguageGlyph, AFaceTooSmallForItsMarginsDrawsNothing)
{
    // The face is 3 wide and 30 tall with a unit of 1; the whole image must stay empty, with no
    // clipped or squeezed label.
    EXPECT_FALSE (hasInk (paintInto (10, 10, [&] (juce::Graphics& g)
                                     { drawLanguageGlyph (g, { 0.0f, 0.0f, 3.0f, 30.0f }, palette, 1.0f, false); })));
}

//==============================================================================
TEST (ButtonGlyphs, TextDrawnCentredAtAPointMovesWithThePointAndCentresAcrossIt)
{
    const juce::Font font (makeUiFont (30.0f, UiFontStyle::semibold));
    // Draws "EN" centred at the point in a 200 x 100 image and returns its ink bounds at threshold
    // 100.
    const auto at = [&] (juce::Point<float> point)
    {
        return inkBounds (paintInto (200, 100, [&] (juce::Graphics& g)
                                     { drawTextCentredAt (g, font, "EN", white, point); }),
                          100);
    };

    const auto first = at ({ 60.0f, 40.0f });
    const auto moved = at ({ 130.0f, 55.0f });

    // Both moves are whole pixels, (130 - 60, 55 - 40) = (70, 15), so the ink must land on the
    // same pixels shifted by exactly that.
    EXPECT_EQ (moved.getPosition() - first.getPosition(), juce::Point<int> (70, 15));
    // Horizontally the ink centres on the point within 2 pixels; vertically the test asks only
    // that the ink box contains the point.
    EXPECT_NEAR ((float) first.getX() + (float) first.getWidth() / 2.0f, 60.0f, 2.0f);
    EXPECT_TRUE (first.contains (60, 40));
}
