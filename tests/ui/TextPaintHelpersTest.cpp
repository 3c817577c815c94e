/*
 * Checks the text painting helpers by rendering into images and measuring rectangles.
 * measureTextBlock sizes a block from its non-empty lines and the interface scale, textBlockBounds
 * centres that size in an area and clips it there, and drawTextBlock paints it. The expected
 * numbers follow the rule the comments trace: font 9 × scale, row height rounded from 1.08 × font,
 * gap 2 × scale, padding 12 × scale on each side, with the scale never taken below 0.75.
 * drawGlowLine and drawGlowText are judged by summed alpha, pixel colours and painted bounds.
 */
#include "ui/TextPaintHelpers.h"
#include "ui/UiFonts.h"

#include "PaintTestSupport.h"

#include <gtest/gtest.h>

using PaintTest::render;

namespace
{
// Rounded to whole pixels so expected widths compare exactly with the integer rectangles.
int widthOf (const juce::String& text, float height)
{
    return juce::roundToInt (juce::Font (makeUiFont (height)).getStringWidthFloat (text));
}

/** Sum of the alpha of every pixel. */
long totalAlpha (const juce::Image& image)
{
    // A long holds the sum; a 120 × 20 image reaches at most 612000.
    long sum = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += image.getPixelAt (x, y).getAlpha();

    return sum;
}
} // namespace

//==============================================================================
TEST (MeasureTextBlock, CountsOnlyTheNonEmptyLines)
{
    // s = 1: font 9, row round (9.72) = 10, gap 2, pad 12 on each side.
    const auto block = measureTextBlock ("Alpha\n\nBeta longer", 1.0f);
    // Only "Alpha" and "Beta longer" count: two rows of 10 and one gap of 2 give 22; the width is
    // the widest line plus 12 on each side.
    EXPECT_EQ (block, juce::Rectangle<int> (0, 0, widthOf ("Beta longer", 9.0f) + 24, 2 * 10 + 2));

    // CR LF breaks and a trailing break must give the same block, so carriage returns add neither
    // width nor rows.
    const auto windowsBreaks = measureTextBlock ("Alpha\r\n\r\nBeta longer\r\n", 1.0f);
    EXPECT_EQ (windowsBreaks, block);
}

TEST (MeasureTextBlock, IsEmptyForAnEmptyTextOrOneMadeOfLineBreaks)
{
    EXPECT_TRUE (measureTextBlock ({}, 1.0f).isEmpty());
    EXPECT_TRUE (measureTextBlock ("\n\n\r\n", 1.0f).isEmpty());
}

TEST (MeasureTextBlock, ScalesWithTheInterfaceButNeverBelowThreeQuarters)
{
    // s = 2: font 18, row round (19.44) = 19, gap 4, pad 24.
    EXPECT_EQ (measureTextBlock ("One\nTwo\nThree", 2.0f).getHeight(), 3 * 19 + 2 * 4);
    // The 18 px width of the line plus 24 on each side.
    EXPECT_EQ (measureTextBlock ("Three", 2.0f).getWidth(), widthOf ("Three", 18.0f) + 48);

    // A scale of 0.5 is raised to 0.75, so both give the same rectangle.
    EXPECT_EQ (measureTextBlock ("One\nTwo", 0.5f), measureTextBlock ("One\nTwo", 0.75f));
}

TEST (TextBlockBounds, CentresTheBlockInTheAreaAndClipsItToTheArea)
{
    const auto block = measureTextBlock ("Alpha\nBeta", 1.0f);
    const juce::Rectangle<int> area (10, 20, 301, 101);

    const auto bounds = textBlockBounds (area, "Alpha\nBeta", 1.0f);
    EXPECT_EQ (bounds.getWidth(), block.getWidth());
    EXPECT_EQ (bounds.getHeight(), block.getHeight());
    // Integer halves: 10 + 150 - w / 2 for the 301-wide area, so an odd remainder falls to the
    // right and below.
    EXPECT_EQ (bounds.getX(), 10 + 301 / 2 - block.getWidth() / 2);
    EXPECT_EQ (bounds.getY(), 20 + 101 / 2 - block.getHeight() / 2);

    const juce::Rectangle<int> small (0, 0, 20, 8);
    // The block is larger than the 20 × 8 area, so clipping leaves the area itself.
    EXPECT_EQ (textBlockBounds (small, "Alpha\nBeta", 1.0f), juce::Rectangle<int> (0, 0, 20, 8));
}

TEST (TextBlockBounds, IsEmptyWhenThereIsNothingToDraw)
{
    EXPECT_TRUE (textBlockBounds ({ 0, 0, 100, 100 }, {}, 1.0f).isEmpty());
    EXPECT_TRUE (textBlockBounds ({ 0, 0, 100, 100 }, "\n\n", 1.0f).isEmpty());
    // A zero-width area empties the result even when the text has lines to draw.
    EXPECT_TRUE (textBlockBounds ({ 0, 0, 0, 100 }, "Alpha", 1.0f).isEmpty());
}

//==============================================================================
TEST (DrawTextBlock, OverflowsATooSmallRectangleEquallyAboveAndBelow)
{
    // Six rows of 9.72 with five gaps of 2 are 68.3 high; centred on a 20-high rectangle at
    // y 40 they run from about 15.8 to 84.2.
    const juce::String text ("One\nTwo\nThree\nFour\nFive\nSix");
    const auto image = render (200, 100, [&] (juce::Graphics& g)
                               { drawTextBlock (g, { 0, 40, 200, 20 }, text, makeThemePalette (0), 1.0f); });

    const auto painted = PaintTest::paintedBounds (image);
    EXPECT_LT (painted.getY(), 25);
    EXPECT_GT (painted.getBottom(), 75);
    // Overflow above the top at 40 must match overflow below the bottom at 60 within 4 px; the
    // traced 15.8 to 84.2 gives about 24.2 each way.
    EXPECT_NEAR (40 - painted.getY(), painted.getBottom() - 60, 4);
}

TEST (DrawTextBlock, IsLightOnDarkBackgroundsAndDarkOnLightOnes)
{
    auto brightestAndDarkest = [] (const juce::Image& image)
    {
        float brightest = 0.0f, darkest = 1.0f;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto b = image.getPixelAt (x, y).getBrightness();
                brightest = juce::jmax (brightest, b);
                darkest = juce::jmin (darkest, b);
            }

        return std::make_pair (brightest, darkest);
    };

    const auto dark = makeThemePalette (0);
    const auto onDark = render (
        120, 40, [&] (juce::Graphics& g)
        { drawTextBlock (g, { 0, 0, 120, 40 }, "Cue", dark, 2.0f); },
        dark.background);
    EXPECT_GT (brightestAndDarkest (onDark).first, 0.3f); // the ink is light

    auto light = dark;
    // Only the background changes between the two renders, so the ink colour must be chosen from
    // the background.
    light.background = juce::Colour (0xffe0e4e8);
    const auto onLight = render (
        120, 40, [&] (juce::Graphics& g)
        { drawTextBlock (g, { 0, 0, 120, 40 }, "Cue", light, 2.0f); },
        light.background);
    EXPECT_LT (brightestAndDarkest (onLight).second, 0.6f); // the ink is dark
}

TEST (DrawTextBlock, DrawsNothingWithoutNonEmptyLines)
{
    const auto image = render (100, 40, [] (juce::Graphics& g)
                               {
                                   drawTextBlock (g, { 0, 0, 100, 40 }, "\n\n", makeThemePalette (0), 1.0f);
                                   drawTextBlock (g, { 0, 0, 100, 40 }, {}, makeThemePalette (1), 1.0f); });
    EXPECT_EQ (PaintTest::paintedPixelCount (image), 0);
}

//==============================================================================
TEST (DrawGlowLine, GlowAddsFaintPassesAndADisabledLineIsDimmed)
{
    const auto colour = juce::Colour (0xff6bff6b);
    auto line = [&] (bool enabled, bool glow)
    {
        return render (120, 20, [&] (juce::Graphics& g)
                       { drawGlowLine (g, { 2, 0, 116, 20 }, "[READY]", colour, enabled, glow, 1.0f); });
    };

    const auto plain = line (true, false), glowing = line (true, true), disabled = line (false, true);

    EXPECT_GT (totalAlpha (plain), 0);
    EXPECT_GT (totalAlpha (glowing), totalAlpha (plain));

    // A disabled line gets no glow and is drawn at alpha 0x2e.
    EXPECT_GT (totalAlpha (disabled), 0);
    // Only pixels above the disabled alpha are counted, so an empty width shows no pixel rose
    // above 0x2e.
    EXPECT_LE (PaintTest::paintedBounds (disabled, 0x2e + 1).getWidth(), 0);

    // Centred-left: the text starts at the rectangle's left edge.
    EXPECT_LE (PaintTest::paintedBounds (plain).getX(), 6);
}

TEST (DrawGlowLine, UsesTheDefaultMonospacedFaceAtTenTimesTheScale)
{
    // makeMonospacedFont takes the height as given; drawGlowLine is expected to ask for ten times
    // the scale.
    const auto font = makeMonospacedFont (20.0f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_FLOAT_EQ (font.getHeight(), 20.0f);

    // Twice the scale, twice the text.
    auto width = [] (float s)
    {
        return PaintTest::paintedBounds (render (300, 60, [&] (juce::Graphics& g)
                                                 { drawGlowLine (g, { 0, 0, 300, 60 }, "[WAIT]", juce::Colours::white, true, false, s); }))
            .getWidth();
    };
    // Three pixels of slack absorb rounding at glyph edges.
    EXPECT_NEAR (width (2.0f), 2 * width (1.0f), 3);
}

TEST (DrawGlowText, DrawsTheGlowColourUnderTheTextColour)
{
    const juce::Font font (makeUiFont (40.0f));
    const auto image = render (200, 60, [&] (juce::Graphics& g)
                               { drawGlowText (g, "128", { 0, 0, 200, 60 }, font, juce::Colours::red, juce::Colours::blue, juce::Justification::centred); });

    int pureText = 0, mixed = 0;

    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const auto c = image.getPixelAt (x, y);

            // Exactly opaque red is text colour alone; a pixel holding both red and blue has the
            // blue glow mixed in.
            if (c.getARGB() == 0xffff0000u)
                ++pureText;
            else if (c.getRed() > 0 && c.getBlue() > 0)
                ++mixed;
        }

    EXPECT_GT (pureText, 50); // glyph cores: the text colour covers the glow
    EXPECT_GT (mixed, 20);    // glyph edges: the glow shows through
}

TEST (DrawGlowText, DrawsNothingForAnEmptyTextOrRectangle)
{
    const juce::Font font (makeUiFont (20.0f));
    const auto image = render (100, 40, [&] (juce::Graphics& g)
                               {
                                   drawGlowText (g, {}, { 0, 0, 100, 40 }, font, juce::Colours::red, juce::Colours::blue, juce::Justification::centred);
                                   drawGlowText (g, "12", { 0, 0, 0, 40 }, font, juce::Colours::red, juce::Colours::blue, juce::Justification::centred);
                                   drawGlowLine (g, { 0, 0, 100, 40 }, {}, juce::Colours::red, true, true, 1.0f); });
    // None of the three calls may paint a pixel.
    EXPECT_EQ (PaintTest::paintedPixelCount (image), 0);
}
