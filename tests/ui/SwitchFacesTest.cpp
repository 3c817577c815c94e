// The slide and airport switches: where they sit in their rectangle, where the knob, lamp and
// lever are, and how a disabled switch fades, probed in images.

#include "ui/SwitchFaces.h"

#include "LookTestSupport.h"
#include "harness/TemporaryUserFolders.h"
#include "ui/ComponentStyles.h"
#include "ui/CuewrightLookAndFeel.h"

#include <gtest/gtest.h>

using namespace LookTestSupport;

namespace
{
const auto standard = makeThemePalette (0);
const auto tactical = makeThemePalette (1);

juce::Image slide (juce::Rectangle<float> area, bool on, const ThemePalette& palette, int width, int height)
{
    return paintInto (width, height, [&] (juce::Graphics& g)
                      { drawSlideSwitch (g, area, on, palette); });
}

juce::Image airport (bool on)
{
    // u = min ((57 - 11) / 46, (30 - 8) / 22) = 1: the 22 x 46 box fills the rectangle but its margins.
    return paintInto (30, 57, [&] (juce::Graphics& g)
                      { drawAirportSwitch (g, { 0.0f, 0.0f, 30.0f, 57.0f }, on); });
}

int lightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }
} // namespace

TEST (SwitchFaces, ASlideSwitchKeepsItsProportionsCentredLeaving31PixelsEachSideOf124)
{
    for (const auto on : { false, true })
    {
        const auto image = slide ({ 0.0f, 0.0f, 124.0f, 28.0f }, on, standard, 124, 28);
        EXPECT_EQ (inkBounds (image), juce::Rectangle<int> (31, 0, 62, 28)) << on;
    }

    // In a tall rectangle the width decides: k = 62 / 62, the box 62 x 28 centred vertically.
    EXPECT_EQ (inkBounds (slide ({ 0.0f, 0.0f, 62.0f, 100.0f }, false, standard, 62, 100)), juce::Rectangle<int> (0, 36, 62, 28));
}

TEST (SwitchFaces, TheKnobSitsInTheLeftHalfWhenOffAndGlowsInTheRightHalfWhenOn)
{
    // k = 1: track (34, 3, 56, 22); knob 8 across, centred at x 48 (off) or 76 (on), y 14.
    for (const auto* palette : { &standard, &tactical })
    {
        const auto off = slide ({ 0.0f, 0.0f, 124.0f, 28.0f }, false, *palette, 124, 28);
        const auto on = slide ({ 0.0f, 0.0f, 124.0f, 28.0f }, true, *palette, 124, 28);

        EXPECT_EQ (off.getPixelAt (48, 14).getARGB(), 0xff141c26u);
        EXPECT_NE (off.getPixelAt (76, 14).getARGB(), 0xff141c26u);

        // Lit in the accentAlt colour, brightest above its centre.
        const auto lit = on.getPixelAt (76, 13);
        EXPECT_TRUE (closeTo (lit, palette->accentAlt.brighter (0.5f), 40)) << hex (lit);
        EXPECT_GT (lightness (on.getPixelAt (76, 13)), lightness (on.getPixelAt (76, 17)));
        EXPECT_LT (lightness (on.getPixelAt (48, 14)), 3 * 0x40) << "no knob on the left";
    }
}

TEST (SwitchFaces, TheSlideSwitchHaloIsWidestAndFaintestOutside)
{
    const auto on = slide ({ 0.0f, 0.0f, 124.0f, 28.0f }, true, standard, 124, 28);
    const auto off = slide ({ 0.0f, 0.0f, 124.0f, 28.0f }, false, standard, 124, 28);

    // Around the knob (radius 4) the halo reaches 3 x 4 x 0.32 = 3.84 pixels further.
    const auto glowGain = [&] (int x)
    { return lightness (on.getPixelAt (x, 14)) - lightness (off.getPixelAt (x, 14)); };
    EXPECT_GT (glowGain (70), glowGain (68));
    EXPECT_GT (glowGain (68), 0);
    EXPECT_LE (glowGain (64), 0) << "beyond the widest disc";
}

TEST (SwitchFaces, TheAirportSwitchLampIsGreenAndItsLeverDownWhenOn)
{
    // Box (4, 7) 22 x 46: lamp centred at (15, 10.5); plate from y 18, slot from y 20 to 51;
    // lever 12 x 10 at y 21 (off) or y 40 (on).
    const auto off = airport (false);
    const auto on = airport (true);

    EXPECT_EQ (on.getPixelAt (15, 10).getARGB(), 0xff6bff6bu);
    EXPECT_EQ (off.getPixelAt (15, 10).getARGB(), 0xff263326u);

    const auto upper = juce::Point<int> (15, 26), lower = juce::Point<int> (15, 45);
    EXPECT_GT (lightness (off.getPixelAt (upper.x, upper.y)), lightness (off.getPixelAt (lower.x, lower.y)) + 20);
    EXPECT_GT (lightness (on.getPixelAt (lower.x, lower.y)), lightness (on.getPixelAt (upper.x, upper.y)) + 20);

    // The switch keeps 4 pixels at the sides and 7 above the lamp: nothing drawn there except
    // the lamp's glow when on.
    EXPECT_FALSE (hasInk (off, { 0, 0, 30, 7 }));
    EXPECT_FALSE (hasInk (off, { 0, 0, 4, 57 }));
}

TEST (SwitchFaces, AnAirportSwitchTooSmallForItsBoxDrawsNothing)
{
    EXPECT_FALSE (hasInk (paintInto (30, 11, [] (juce::Graphics& g)
                                     { drawAirportSwitch (g, { 0.0f, 0.0f, 30.0f, 11.0f }, true); })));
    EXPECT_FALSE (hasInk (paintInto (8, 60, [] (juce::Graphics& g)
                                     { drawSlideSwitch (g, { 0.0f, 0.0f, 0.0f, 60.0f }, true, standard); })));
}

//==============================================================================
namespace
{
struct Toggle : ::testing::Test
{
    TemporaryUserFolders folders;
    CuewrightLookAndFeel lookAndFeel;
    juce::ToggleButton toggle;

    Toggle()
    {
        toggle.setLookAndFeel (&lookAndFeel);
        toggle.setSize (200, 30);
    }

    ~Toggle() override { toggle.setLookAndFeel (nullptr); }

    juce::Image draw()
    {
        return paintInto (toggle.getWidth(), toggle.getHeight(), [&] (juce::Graphics& g)
                          { lookAndFeel.drawToggleButton (g, toggle, false, false); });
    }
};
} // namespace

TEST_F (Toggle, ADisabledSwitchIsDrawnAtFortyFivePercentOpacity)
{
    for (const auto mode : { 0, 1 })
    {
        lookAndFeel.applyTheme (mode);
        setComponentStyle (toggle, ComponentStyles::horizontalSwitch);
        toggle.setEnabled (true);
        const auto enabled = draw();
        toggle.setEnabled (false);
        const auto disabled = draw();

        // Every pixel of the switch keeps its colour at 0.45 of its opacity.
        int compared = 0;

        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x)
                if (enabled.getPixelAt (x, y).getAlpha() == 255)
                {
                    EXPECT_NEAR (disabled.getPixelAt (x, y).getAlpha(), 115, 2) << x << ", " << y;
                    ++compared;
                }

        EXPECT_GT (compared, 500) << mode;
    }
}

TEST_F (Toggle, ADisabledSwitchsTextStaysOpaqueInMutedOrDimmedAccent)
{
    // A wide, low toggle: the slide switch sits in the middle, the text at the left.
    setComponentStyle (toggle, ComponentStyles::horizontalSwitch);
    toggle.setButtonText ("HHH");
    const juce::Rectangle<int> textArea (0, 0, 60, 30);
    const auto& p = lookAndFeel.getPalette();

    const auto text = [&] (bool enabled, bool on)
    {
        toggle.setEnabled (enabled);
        toggle.setToggleState (on, juce::dontSendNotification);
        return mostOpaquePixel (draw(), textArea);
    };
    const auto opaque = [] (juce::Colour c)
    { return c.withAlpha ((juce::uint8) 255); };

    const auto enabledOff = text (true, false);
    ASSERT_GT (enabledOff.getAlpha(), 100);
    EXPECT_TRUE (closeTo (opaque (enabledOff), p.textSecondary, 6)) << hex (enabledOff);

    const auto disabledOff = text (false, false);
    EXPECT_TRUE (closeTo (opaque (disabledOff), p.textMuted, 6)) << hex (disabledOff);
    EXPECT_NEAR (disabledOff.getAlpha(), enabledOff.getAlpha(), 10) << "not faded with the switch (0.45 would give about 113)";

    EXPECT_TRUE (closeTo (opaque (text (true, true)), p.accent, 6));

    const auto disabledOn = text (false, true);
    EXPECT_TRUE (closeTo (opaque (disabledOn), p.accent, 8)) << hex (disabledOn);
    EXPECT_NEAR (disabledOn.getAlpha(), enabledOff.getAlpha() * 0x73 / 255.0, 3);
}

TEST_F (Toggle, TacticalTextKeepsTheLeftThirtyEightPercentFree)
{
    toggle.setButtonText ("HHH");

    // Standard: from the left edge; Tactical: after round (0.38 x 199) = 76 pixels.
    EXPECT_TRUE (hasInk (draw(), { 0, 0, 20, 30 }, 100));

    lookAndFeel.applyTheme (1);
    const auto tacticalImage = draw();
    EXPECT_FALSE (hasInk (tacticalImage, { 0, 0, 76, 30 }));
    EXPECT_TRUE (hasInk (tacticalImage, { 76, 0, 14, 30 }, 100));
}

TEST_F (Toggle, AnUprightSlideSwitchHasItsOnEndAtTheTop)
{
    setComponentStyle (toggle, ComponentStyles::verticalSwitch);
    setComponentStyle (toggle, ComponentStyles::verticalAirportSwitch);
    toggle.setSize (31, 65);

    for (const auto mode : { 0, 1 })
    {
        lookAndFeel.applyTheme (mode);
        toggle.setToggleState (true, juce::dontSendNotification);
        const auto on = draw();
        toggle.setToggleState (false, juce::dontSendNotification);
        const auto off = draw();

        // S = (0.5, 1, 30, 63): the switch stands 30 wide and about 62 high.
        const auto ink = inkBounds (off);
        EXPECT_LE (ink.getWidth(), 31);
        EXPECT_GE (ink.getHeight(), 60);

        const auto topHalf = juce::Rectangle<int> (0, 0, 31, 32), bottomHalf = juce::Rectangle<int> (0, 33, 31, 32);
        EXPECT_GT (brightness (on, topHalf), brightness (off, topHalf) + 1000) << mode;
        EXPECT_NEAR (brightness (on, bottomHalf), brightness (off, bottomHalf), 0.25 * brightness (off, bottomHalf) + 2000) << mode;
    }
}
