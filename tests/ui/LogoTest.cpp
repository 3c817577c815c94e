/*
 * Checks the logo: the SVG file's structure on disk, that getLogoDrawable parses it once into
 * twelve shapes filling a 124-unit box, that recolouring works on a copy and leaves the shared
 * drawable alone, and how drawLogo places, scales and colours the mark. Two recursive helpers walk
 * a drawable's children, one counting shapes and one checking each fill. Pixel checks render
 * through PaintTest and read painted bounds or pixels.
 */
#include "ui/Logo.h"

#include "PaintTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::File logoFile()
{
    return juce::File (CUEWRIGHT_SOURCE_DIR).getChildFile ("resources/images/cuewright-logo.svg");
}

// Counts this node if it is a shape, then recurses into children that are Drawables; other child
// components are skipped.
void countShapes (const juce::Drawable& d, int& shapes)
{
    if (dynamic_cast<const juce::DrawableShape*> (&d) != nullptr)
        ++shapes;

    for (auto* child : d.getChildren())
        if (auto* cd = dynamic_cast<const juce::Drawable*> (child))
            countShapes (*cd, shapes);
}

void expectEveryShapeFilledWith (const juce::Drawable& d, juce::Colour colour)
{
    if (auto* shape = dynamic_cast<const juce::DrawableShape*> (&d))
    {
        EXPECT_TRUE (shape->getFill() == juce::FillType (colour));
    }

    for (auto* child : d.getChildren())
        if (auto* cd = dynamic_cast<const juce::Drawable*> (child))
            expectEveryShapeFilledWith (*cd, colour);
}
} // namespace

// Every one of the twelve children must be a path with non-empty data and no colour attributes, so
// any fill seen later comes from code.
TEST (Logo, TheDocumentIsA124BoxOfTwelveFilledPathsWithoutColours)
{
    const auto svg = juce::parseXML (logoFile());
    ASSERT_NE (svg, nullptr);

    EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 124 124");
    EXPECT_EQ (svg->getNumChildElements(), 12);

    for (auto* path : svg->getChildIterator())
    {
        EXPECT_EQ (path->getTagName(), "path");
        EXPECT_TRUE (path->getStringAttribute ("d").isNotEmpty());

        for (const auto* colourAttribute : { "fill", "stroke", "style", "class", "color" })
            EXPECT_FALSE (path->hasAttribute (colourAttribute)) << colourAttribute;
    }
}

TEST (Logo, IsParsedOnceIntoTwelveShapesThatFillTheBox)
{
    const auto* logo = getLogoDrawable();
    ASSERT_NE (logo, nullptr);
    // A second call must return the same pointer, which shows the file is parsed only once.
    EXPECT_EQ (logo, getLogoDrawable());

    int shapes = 0;
    countShapes (*logo, shapes);
    EXPECT_EQ (shapes, 12);
    EXPECT_EQ (logo->getDrawableBounds(), juce::Rectangle<float> (0.0f, 0.0f, 124.0f, 124.0f));
}

TEST (Logo, RecolourSetsEveryShapeAndLeavesTheSharedLogoAlone)
{
    const auto* logo = getLogoDrawable();
    ASSERT_NE (logo, nullptr);

    auto copy = logo->createCopy();
    recolourDrawable (*copy, juce::Colours::orange);
    expectEveryShapeFilledWith (*copy, juce::Colours::orange);

    // drawLogo tints a copy: the parsed logo keeps its own fills.
    PaintTest::render (50, 50, [] (juce::Graphics& g)
                       { drawLogo (g, { 0, 0, 50, 50 }, juce::Colours::red); });
    int shapes = 0;
    countShapes (*logo, shapes);
    ASSERT_EQ (shapes, 12);
    // The first child stands in for all twelve: a red fill there would mean drawLogo tinted the
    // shared logo.
    const auto* first = dynamic_cast<const juce::DrawableShape*> (logo->getChildComponent (0));
    ASSERT_NE (first, nullptr);
    EXPECT_FALSE (first->getFill() == juce::FillType (juce::Colours::red));
}

TEST (Logo, InALargerRectangleItIsDrawnAt124PixelsCentred)
{
    const auto image = PaintTest::render (300, 200, [] (juce::Graphics& g)
                                          { drawLogo (g, { 0, 0, 300, 200 }, juce::Colours::white); });

    // (300 - 124) / 2 = 88, (200 - 124) / 2 = 38
    EXPECT_EQ (PaintTest::paintedBounds (image), juce::Rectangle<int> (88, 38, 124, 124));
}

TEST (Logo, InASmallerRectangleItIsScaledDownToFit)
{
    // The rectangle spans x 10 to 90, so the 62-wide mark starts at 10 + (80 - 62) / 2 = 19.
    const auto image = PaintTest::render (100, 80, [] (juce::Graphics& g)
                                          { drawLogo (g, { 10, 10, 80, 62 }, juce::Colours::white); });

    // 62 / 124 = 0.5: a 62-pixel mark centred in the 80-wide rectangle.
    EXPECT_EQ (PaintTest::paintedBounds (image), juce::Rectangle<int> (19, 10, 62, 62));
}

TEST (Logo, IsDrawnInTheOneColourGiven)
{
    const auto colour = juce::Colour (0xff62d4e8);
    const auto image = PaintTest::render (124, 124, [&] (juce::Graphics& g)
                                          { drawLogo (g, { 0, 0, 124, 124 }, colour); });

    // Only fully opaque pixels are checked against the colour, since antialiased edges blend with
    // the transparent background.
    int opaque = 0;

    for (int y = 0; y < 124; ++y)
        for (int x = 0; x < 124; ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (c.getAlpha() == 255)
            {
                ++opaque;
                EXPECT_EQ (c.getARGB(), colour.getARGB());
            }
        }

    // Requiring more than 2000 opaque pixels stops a nearly blank render from passing the colour
    // check trivially.
    EXPECT_GT (opaque, 2000);
}

TEST (Logo, DrawsNothingInAnEmptyRectangle)
{
    // A zero-width rectangle must leave every pixel unpainted.
    const auto image = PaintTest::render (50, 50, [] (juce::Graphics& g)
                                          { drawLogo (g, { 10, 10, 0, 30 }, juce::Colours::white); });
    EXPECT_EQ (PaintTest::paintedPixelCount (image), 0);
}
