// The primary button face, the recessed bodies, the Standard face's speckle and the checkbox,
// probed in images.

#include "ui/ButtonFaces.h"

#include "LookTestSupport.h"
#include "ui/EmbeddedImages.h"
#include "ui/SwitchFaces.h"

#include <gtest/gtest.h>

using namespace LookTestSupport;

namespace
{
// A primary face 124 pixels high: u = 2, so a press sinks the face by 1.5 pixels.
const juce::Rectangle<float> primaryRect (20.0f, 20.0f, 400.0f, 124.0f);

juce::Image primary (bool enabled, bool down, bool highlighted, bool tactical)
{
    return paintInto (
        440, 170, [=] (juce::Graphics& g)
        { drawPrimaryFace (g, primaryRect, enabled, down, highlighted, tactical); },
        juce::Colours::black);
}

/** The first row, from the top, in which the middle column is fully opaque face colour. */
int firstFaceRow (const juce::Image& image)
{
    const auto x = image.getWidth() / 2;
    const auto background = juce::Colours::black;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto p = image.getPixelAt (x, y);

        if (p.getRed() + p.getGreen() + p.getBlue() > 3 * 24 && p != background)
            return y;
    }

    return -1;
}
} // namespace

TEST (ButtonFaces, APressedPrimaryFaceSinksButAPressedDisabledOneStays)
{
    // Tactical draws the face on the whole rectangle, so its top edge shows the press directly.
    const auto resting = firstFaceRow (primary (true, false, false, true));
    ASSERT_GE (resting, 18);
    EXPECT_GE (firstFaceRow (primary (true, true, false, true)), resting + 1);
    EXPECT_EQ (firstFaceRow (primary (false, true, false, true)), firstFaceRow (primary (false, false, false, true)));
}

TEST (ButtonFaces, APressedPrimaryFaceIgnoresTheHoverGlow)
{
    for (const auto tactical : { false, true })
    {
        EXPECT_EQ (countDifferentPixels (primary (true, true, true, tactical), primary (true, true, false, tactical)), 0) << tactical;
        EXPECT_GT (countDifferentPixels (primary (true, false, true, tactical), primary (true, false, false, tactical)), 1000) << tactical;
    }
}

TEST (ButtonFaces, ADisabledPrimaryFaceIsDarkenedByTheBlackOverlayOverTheWholeRecessInStandard)
{
    // At the pill's left end, outside the face, only the disabled overlay (black at 0x52) differs:
    // every channel keeps 1 - 0x52 / 255 = 0.678 of its value.
    const juce::Rectangle<int> recessOnly (25, 72, 4, 16);
    const auto enabled = brightness (primary (true, false, false, false), recessOnly);
    const auto disabled = brightness (primary (false, false, false, false), recessOnly);
    ASSERT_GT (enabled, 0.0);
    EXPECT_NEAR (disabled / enabled, 1.0 - 0x52 / 255.0, 0.05);

    // A pressed but disabled face gets the same black 0x52, not the pressed 0x1f.
    EXPECT_NEAR (brightness (primary (false, true, false, false), recessOnly) / enabled, 1.0 - 0x52 / 255.0, 0.05);
}

TEST (ButtonFaces, TheStandardPrimaryFaceIsAPillInsideAPillAndTheTacticalOneBarelyRounded)
{
    // Standard: the recess is a pill (corner = half the height), so its corner pixel stays empty;
    // Tactical: corner min (0.14 h, 6u) = 12, the face reaches close to its corners.
    const auto standard = paintInto (440, 170, [] (juce::Graphics& g)
                                     { drawPrimaryFace (g, primaryRect, true, false, false, false); });
    const auto tactical = paintInto (440, 170, [] (juce::Graphics& g)
                                     { drawPrimaryFace (g, primaryRect, true, false, false, true); });

    EXPECT_EQ (standard.getPixelAt (30, 30).getAlpha(), 0);
    EXPECT_EQ (tactical.getPixelAt (30, 30).getAlpha(), 255);
}

//==============================================================================
TEST (ButtonFaces, OnlyTheGroovedRecessBodyHasADarkCentreLine)
{
    const juce::Rectangle<float> body (0.0f, 0.0f, 124.0f, 56.0f); // u = 2
    const auto grooved = paintInto (124, 56, [&] (juce::Graphics& g)
                                    { drawRecessBody (g, body, true); });
    const auto plain = paintInto (124, 56, [&] (juce::Graphics& g)
                                  { drawRecessBody (g, body, false); });

    // The groove runs down the middle, from 4u below the keycap's top to 4u above its bottom.
    const juce::Rectangle<int> centre (61, 24, 2, 8), beside (50, 24, 2, 8);
    EXPECT_LT (brightness (grooved, centre), 0.6 * brightness (grooved, beside));
    EXPECT_NEAR (brightness (plain, centre), brightness (plain, beside), 0.05 * brightness (plain, beside));
    EXPECT_EQ (countDifferentPixels (grooved, plain, 0) > 0, true);
}

TEST (ButtonFaces, TheRecessBodyIsAPillWithAKeycapInsetByThreeUnits)
{
    const auto image = paintInto (124, 56, [] (juce::Graphics& g)
                                  { drawRecessBody (g, { 0.0f, 0.0f, 124.0f, 56.0f }, false); });

    EXPECT_EQ (inkBounds (image, 0), juce::Rectangle<int> (0, 0, 124, 56));
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0) << "rounded corner";

    // The keycap (lighter) starts 3u = 6 pixels in; the body around it is near black.
    const auto body = image.getPixelAt (3, 28);
    const auto keycap = image.getPixelAt (10, 28);
    EXPECT_LT (body.getRed() + body.getGreen() + body.getBlue(), 3 * 20);
    EXPECT_GT (keycap.getRed() + keycap.getGreen() + keycap.getBlue(), 3 * 30);
}

//==============================================================================
TEST (ButtonFaces, TheStandardFaceSpeckleHasAtLeastTwentyFourDotsOnASmallFace)
{
    // On a 100 x 10 face round (100 x 10 x 0.014) = 14 is below the minimum, so 24 dots are placed.
    // Of the first 24 steps of the fixed sequence, 7 give dark dots (v below 0.32); the first 14
    // give only 5. They all land in the top row, about two pixels apart.
    // Drawn on opaque grey, a dark dot shows as a pixel darker than the texture alone there.
    const juce::Rectangle<float> face (0.0f, 0.0f, 100.0f, 10.0f);
    const auto grey = juce::Colour (0xff808080);
    const auto textured = paintInto (
        100, 10, [&] (juce::Graphics& g)
        { drawStandardFaceTexture (g, face, 0.0f); },
        grey);
    const auto textureOnly = paintInto (
        100, 10, [&] (juce::Graphics& g)
        { drawRoundedTexture (g, face, 0.0f, getEmbeddedImage (EmbeddedImageId::buttonFaceStandard), 0.46f); },
        grey);

    int darkDots = 0;
    bool inDot = false;

    for (int x = 0; x < 100; ++x)
    {
        const juce::Rectangle<int> pixel (x, 0, 1, 1);
        const auto dark = brightness (textureOnly, pixel) - brightness (textured, pixel) >= 3.0;
        darkDots += dark && ! inDot ? 1 : 0;
        inDot = dark;
    }

    EXPECT_EQ (darkDots, 7);

    for (int y = 2; y < 10; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (textured.getPixelAt (x, y), textureOnly.getPixelAt (x, y)) << x << ", " << y;
}

TEST (ButtonFaces, TheSpeckleIsTheSameOnEveryRepaint)
{
    const juce::Rectangle<float> face (3.0f, 2.0f, 150.0f, 40.0f);
    const auto paint = [&]
    { return paintInto (160, 50, [&] (juce::Graphics& g)
                        { drawStandardFaceTexture (g, face, 20.0f); }); };
    EXPECT_EQ (countDifferentPixels (paint(), paint()), 0);
}

//==============================================================================
TEST (ButtonFaces, ACheckboxShowsItsTickInAccentOnlyWhenTicked)
{
    const auto palette = makeThemePalette (1);
    const juce::Rectangle<float> box (0.5f, 1.0f, 39.0f, 38.0f);
    const auto ticked = paintInto (40, 40, [&] (juce::Graphics& g)
                                   { drawCheckbox (g, box, true, false, false, palette); });
    const auto clear = paintInto (40, 40, [&] (juce::Graphics& g)
                                  { drawCheckbox (g, box, false, false, false, palette); });

    // The tick's corner point (0.42, 0.76) of the box inset by 4.
    const auto corner = ticked.getPixelAt (juce::roundToInt (4.5f + 0.42f * 31.0f), juce::roundToInt (5.0f + 0.76f * 30.0f) - 1);
    EXPECT_TRUE (closeTo (corner.withAlpha ((juce::uint8) 255), palette.accent, 40)) << hex (corner);

    int accentPixels = 0;

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            accentPixels += closeTo (clear.getPixelAt (x, y), palette.accent, 40) ? 1 : 0;

    EXPECT_EQ (accentPixels, 0);
}
