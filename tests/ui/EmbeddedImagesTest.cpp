/*
 * Checks the textures built into the program and the two drawing helpers that use them. Each
 * texture id must decode to an opaque image of its listed size with a theme-coloured mean,
 * repeated lookups must give the same shared image, unknown ids must give a null image, and the
 * mode picks the standard or tactical pair. tileImage and drawRoundedTexture are rendered through
 * PaintTest and compared pixel by pixel with a tile whose every pixel differs. The last test runs
 * the texture generator script in check mode on the committed image folder.
 */
#include "ui/EmbeddedImages.h"

#include "PaintTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One row of the texture table: the id to look up, the size its decoded image must have, and a
// name that SCOPED_TRACE adds to any failure so the message says which texture failed.
struct TextureCase
{
    EmbeddedImageId id;
    int width, height;
    const char* name;
};

const TextureCase textures[] = {
    { EmbeddedImageId::buttonFaceStandard, 512, 128, "buttonFaceStandard" },
    { EmbeddedImageId::buttonFaceTactical, 512, 128, "buttonFaceTactical" },
    { EmbeddedImageId::panelStandard, 128, 128, "panelStandard" },
    { EmbeddedImageId::panelTactical, 128, 128, "panelTactical" },
};

// Mean channel values on the 0 to 255 scale, held as doubles because the sums run over many pixels
// (65536 for a 512 x 128 face).
struct MeanColour
{
    double r, g, b;
};

/** Mean red, green and blue over the image. */
MeanColour meanColour (const juce::Image& image)
{
    double r = 0, g = 0, b = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }

    // For an empty image n is zero and every mean would be NaN; the callers only pass the four
    // textures, which the first test checks are valid.
    const auto n = (double) image.getWidth() * image.getHeight();
    return { r / n, g / n, b / n };
}

/** A synthetic 4 x 3 image whose every pixel is distinct, to see where tiles land. */
juce::Image numberedImage()
{
    // Red runs 10, 50, 90, 130 across x, green runs 10, 70, 130 down y, and blue and alpha are
    // fixed, so a pixel's colour tells its coordinate; for example (3, 2) is red 130, green 130.
    // The final true clears the image first.
    juce::Image image (juce::Image::ARGB, 4, 3, true);

    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (40 * x + 10), (juce::uint8) (60 * y + 10), (juce::uint8) 200, (juce::uint8) 255));

    return image;
}
} // namespace

TEST (EmbeddedImages, EveryTextureDecodesAtItsSizeAndIsOpaque)
{
    for (const auto& t : textures)
    {
        SCOPED_TRACE (t.name);
        const auto image = getEmbeddedImage (t.id);

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), t.width);
        EXPECT_EQ (image.getHeight(), t.height);

        // Two opposite corners and one inner point; for a 512 x 128 face these are (0, 0), (511,
        // 127) and (256, 42), and alpha 255 at each is what counts as opaque here.
        for (const auto& p : { juce::Point<int> (0, 0), { t.width - 1, t.height - 1 }, { t.width / 2, t.height / 3 } })
            EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 255);
    }
}

TEST (EmbeddedImages, StandardTexturesAreDarkNavyAndTacticalOnesDarkGreenOrOlive)
{
    // Standard textures must average blue above green above red, and must stay under 70 in blue,
    // their brightest channel, so the whole image reads dark.
    for (const auto id : { EmbeddedImageId::buttonFaceStandard, EmbeddedImageId::panelStandard })
    {
        const auto mean = meanColour (getEmbeddedImage (id));
        EXPECT_GT (mean.b, mean.g);
        EXPECT_GT (mean.g, mean.r);
        EXPECT_LT (mean.b, 70.0); // dark
    }

    // Tactical textures need green above both red and blue, with green, their brightest channel,
    // under 70.
    for (const auto id : { EmbeddedImageId::buttonFaceTactical, EmbeddedImageId::panelTactical })
    {
        const auto mean = meanColour (getEmbeddedImage (id));
        EXPECT_GT (mean.g, mean.r);
        EXPECT_GT (mean.g, mean.b);
        EXPECT_LT (mean.g, 70.0);
    }
}

TEST (EmbeddedImages, TheSameIdGivesTheSameImageObjectEveryTime)
{
    const auto first = getEmbeddedImage (EmbeddedImageId::panelTactical);
    const auto second = getEmbeddedImage (EmbeddedImageId::panelTactical);

    ASSERT_TRUE (first.isValid());
    // juce::Image equality compares the shared pixel data, so this holds only if the lookup
    // returns one cached image rather than decoding again.
    EXPECT_TRUE (first == second);
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
    EXPECT_FALSE (first == getEmbeddedImage (EmbeddedImageId::panelStandard));
}

TEST (EmbeddedImages, AnUnknownIdGivesANullImage)
{
    // Neither value is one of the ids in the table; each must yield an invalid image rather than a
    // decoded one.
    EXPECT_FALSE (getEmbeddedImage (static_cast<EmbeddedImageId> (4)).isValid());
    EXPECT_FALSE (getEmbeddedImage (static_cast<EmbeddedImageId> (-1)).isValid());
}

TEST (EmbeddedImages, TheModePicksTheThemesTextures)
{
    // Mode 1 selects the tactical pair, and each of 0, 2 and -1 falls back to the standard pair.
    EXPECT_TRUE (buttonFaceTextureImage (1) == getEmbeddedImage (EmbeddedImageId::buttonFaceTactical));
    EXPECT_TRUE (panelTextureImage (1) == getEmbeddedImage (EmbeddedImageId::panelTactical));

    for (const auto mode : { 0, 2, -1 })
    {
        EXPECT_TRUE (buttonFaceTextureImage (mode) == getEmbeddedImage (EmbeddedImageId::buttonFaceStandard));
        EXPECT_TRUE (panelTextureImage (mode) == getEmbeddedImage (EmbeddedImageId::panelStandard));
    }
}

// The area (1, 1, 9, 5) covers x 1 to 9 and y 1 to 5, so 4 x 3 tiles start at x = 1, 5, 9 and y =
// 1, 4; the last column is one pixel wide and the last row two high. Pixel (9, 5) should show tile
// pixel (0, 1).
TEST (TileImage, TilesFromTheTopLeftCornerAndCropsTheLastRowAndColumn)
{
    const auto tile = numberedImage();
    const auto image = PaintTest::render (10, 7, [&] (juce::Graphics& g)
                                          { tileImage (g, { 1.0f, 1.0f, 9.0f, 5.0f }, tile, 1.0f); });

    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x)
        {
            // No upper bound on x is needed because the area reaches the image's right edge at x =
            // 10.
            const bool inside = x >= 1 && y >= 1 && y < 6;
            const auto expected = inside ? tile.getPixelAt ((x - 1) % 4, (y - 1) % 3) : juce::Colours::transparentBlack;
            EXPECT_EQ (PaintTest::hex (image.getPixelAt (x, y)), PaintTest::hex (expected)) << "at " << x << ", " << y;
        }
}

TEST (TileImage, DrawsAtTheOpacityAndLeavesTheOpacityAtOneAfterwards)
{
    const auto tile = numberedImage();
    const auto image = PaintTest::render (8, 6, [&] (juce::Graphics& g)
                                          {
                                              tileImage (g, { 0.0f, 0.0f, 4.0f, 3.0f }, tile, 0.5f);
                                              g.setColour (juce::Colours::red);
                                              g.fillRect (4, 3, 4, 3); });

    // Each tile pixel has alpha 255, so drawing it at opacity 0.5 leaves about 128; the later red
    // fill at (5, 4) coming out fully opaque shows the opacity went back to one.
    EXPECT_NEAR (PaintTest::alphaAt (image, 1, 1), 128, 2);
    EXPECT_EQ (PaintTest::argb (image, 5, 4), 0xffff0000u);
}

// The clip is exactly one tile cell, so the painted bounds must equal it, and (4, 0) must show the
// tile's (0, 0) because tiling starts at the area's corner, not the clip's.
TEST (TileImage, SkipsTilesOutsideTheClipRegion)
{
    const auto tile = numberedImage();
    const auto image = PaintTest::render (12, 6, [&] (juce::Graphics& g)
                                          {
                                              g.reduceClipRegion (4, 0, 4, 3);
                                              tileImage (g, { 0.0f, 0.0f, 12.0f, 6.0f }, tile, 1.0f); });

    EXPECT_EQ (PaintTest::paintedBounds (image), juce::Rectangle<int> (4, 0, 4, 3));
    EXPECT_EQ (PaintTest::hex (image.getPixelAt (4, 0)), PaintTest::hex (tile.getPixelAt (0, 0)));
}

// The 128 x 128 panel texture is larger than the 60 x 40 area, so one tile covers it at 1:1.
// Corners lying outside the 12-pixel radius stay transparent, while interior and top-edge pixels
// match the texture at the same coordinates.
TEST (DrawRoundedTexture, ClipsTheTilesToTheRoundedRectangle)
{
    const auto texture = getEmbeddedImage (EmbeddedImageId::panelStandard);
    const auto image = PaintTest::render (60, 40, [&] (juce::Graphics& g)
                                          { drawRoundedTexture (g, { 0.0f, 0.0f, 60.0f, 40.0f }, 12.0f, texture, 1.0f); });

    EXPECT_EQ (PaintTest::alphaAt (image, 0, 0), 0); // cut-off corner
    EXPECT_EQ (PaintTest::alphaAt (image, 59, 39), 0);
    EXPECT_EQ (PaintTest::hex (image.getPixelAt (30, 20)), PaintTest::hex (texture.getPixelAt (30, 20)));
    EXPECT_EQ (PaintTest::hex (image.getPixelAt (30, 0)), PaintTest::hex (texture.getPixelAt (30, 0)));
}

// A null image, a zero-width area and a null tile each paint no pixel at all.
TEST (DrawRoundedTexture, DrawsNothingForANullImageOrAnEmptyArea)
{
    const auto texture = getEmbeddedImage (EmbeddedImageId::panelStandard);

    const auto image = PaintTest::render (20, 20, [&] (juce::Graphics& g)
                                          {
                                              drawRoundedTexture (g, { 0.0f, 0.0f, 20.0f, 20.0f }, 4.0f, juce::Image(), 1.0f);
                                              drawRoundedTexture (g, { 0.0f, 0.0f, 0.0f, 20.0f }, 4.0f, texture, 1.0f);
                                              tileImage (g, { 0.0f, 0.0f, 20.0f, 20.0f }, juce::Image(), 1.0f); });

    EXPECT_EQ (PaintTest::paintedPixelCount (image), 0);
}

TEST (EmbeddedImages, TheCommittedTexturesAreTheGeneratorsOutput)
{
    // The source directory comes from a build-time macro; the script is run with python3 from the
    // program's search path.
    const auto folder = juce::File (CUEWRIGHT_SOURCE_DIR).getChildFile ("resources/images");
    juce::ChildProcess generator;

    ASSERT_TRUE (generator.start (juce::StringArray{ "python3", folder.getChildFile ("generate_textures.py").getFullPathName(), "--check", folder.getFullPathName() },
                                  juce::ChildProcess::wantStdErr));
    const auto errors = generator.readAllProcessOutput();
    // Waits at most 60 seconds; a non-zero exit code fails the test and prints the script's
    // captured stderr.
    EXPECT_TRUE (generator.waitForProcessToFinish (60000));
    EXPECT_EQ (generator.getExitCode(), 0u) << errors;
}
