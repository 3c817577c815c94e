/*
 * Pins every colour of both themes and the derived colours. makeThemePalette gives the tactical
 * colours for mode 1 and the standard colours for any other mode, and a table of pointers to
 * members lets one loop compare all seventeen listed fields as ARGB in each theme. The remaining
 * tests fix the accent, selector and contrasting-text helpers, the last one on both sides of its
 * luminance threshold.
 */
#include "ui/ThemePalette.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
    // One row per palette field: a name for failure messages, the member to read and its expected
    // ARGB in each theme.
    struct ColourField
    {
        const char* name;
        // A pointer to member lets the same row read its field from any palette with
        // palette.*field.
        juce::Colour ThemePalette::*field;
        juce::uint32 standard;
        juce::uint32 tactical;
    };

    // Every colour of both themes, in the record's order.
    const ColourField everyColour[] = {
        { "background", &ThemePalette::background, 0xff0a1221, 0xff1a2218 },
        { "surface", &ThemePalette::surface, 0xff0f2035, 0xff222a1e },
        { "well", &ThemePalette::well, 0xff080f18, 0xff141a12 },
        { "frame", &ThemePalette::frame, 0xff5a6a7a, 0xff4a5240 },
        { "text", &ThemePalette::text, 0xffffffff, 0xffe8ece8 },
        { "textSecondary", &ThemePalette::textSecondary, 0xff8899aa, 0xff8a9580 },
        { "textMuted", &ThemePalette::textMuted, 0xff667788, 0xff6a7560 },
        { "accent", &ThemePalette::accent, 0xffffb74d, 0xff6bff6b },
        { "accentAlt", &ThemePalette::accentAlt, 0xff4dd0e1, 0xffff8f00 },
        { "waveform", &ThemePalette::waveform, 0xffffb74d, 0xff6bff6b },
        { "rowAlt", &ThemePalette::rowAlt, 0xff1a2838, 0xff2a3228 },
        { "primaryButton", &ThemePalette::primaryButton, 0xff126860, 0xffc4862e },
        { "danger", &ThemePalette::danger, 0xffff7043, 0xffff5252 },
        { "accentGlow", &ThemePalette::accentGlow, 0x60ffb74d, 0x606bff6b },
        { "divider", &ThemePalette::divider, 0xff334455, 0xff3a4434 },
        { "highlight", &ThemePalette::highlight, 0xff1e3048, 0xff2e3828 },
        { "fieldBackground", &ThemePalette::fieldBackground, 0xff121c2a, 0xff1a2218 },
    };

    void expectStandard (const ThemePalette& palette)
    {
        // Even for modes such as 7 or INT_MIN the stored mode must read 0, so an out-of-range mode
        // is stored as standard, not kept as passed.
        EXPECT_EQ (palette.mode, 0);
        EXPECT_FALSE (palette.isTactical());

        for (const auto& colour : everyColour)
            EXPECT_EQ ((palette.*colour.field).getARGB(), colour.standard) << colour.name;
    }
} // namespace

TEST (ThemePalette, StandardModeHoldsTheStandardColours)
{
    expectStandard (makeThemePalette (0));
}

TEST (ThemePalette, TacticalModeHoldsTheTacticalColours)
{
    const auto palette = makeThemePalette (1);

    EXPECT_EQ (palette.mode, 1);
    EXPECT_TRUE (palette.isTactical());

    for (const auto& colour : everyColour)
        EXPECT_EQ ((palette.*colour.field).getARGB(), colour.tactical) << colour.name;
}

TEST (ThemePalette, EveryModeOtherThanOneReadsAsStandard)
{
    // Negative, larger and extreme ints must all fall back to standard.
    for (const auto mode : { 2, -1, 7, INT_MAX, INT_MIN })
    {
        SCOPED_TRACE (mode);
        expectStandard (makeThemePalette (mode));
    }
}

TEST (ThemePalette, ThemeAccentIsAFixedCyanInStandardAndTheAccentInTactical)
{
    EXPECT_EQ (themeAccentColour (makeThemePalette (0)).getARGB(), 0xff62d4e8u);
    // The fixed cyan must differ from the standard palette's accent field.
    EXPECT_NE (themeAccentColour (makeThemePalette (0)), makeThemePalette (0).accent);
    EXPECT_EQ (themeAccentColour (makeThemePalette (1)).getARGB(), 0xff6bff6bu);
}

TEST (ThemePalette, TacticalAccentIsTheSameWhateverTheme)
{
    EXPECT_EQ (tacticalAccentColour().getARGB(), 0xff6bff6bu);
}

TEST (ThemePalette, SelectorTextIsAccentAltInStandardAndAccentInTactical)
{
    EXPECT_EQ (selectorTextColour (makeThemePalette (0)).getARGB(), 0xff4dd0e1u);
    EXPECT_EQ (selectorTextColour (makeThemePalette (1)).getARGB(), 0xff6bff6bu);
}

TEST (ThemePalette, ContrastingTextIsDarkOnlyAboveTheLuminanceThreshold)
{
    // Each row pairs a background with the text colour it must get; both text colours carry alpha
    // 0xeb.
    const struct
    {
        juce::uint32 background, text;
    } cases[] = {
        { 0xff0a1221, 0xebffffff },  // the Standard background
        { 0xffffffff, 0xeb1a1a1a },
        { 0xff737373, 0xeb1a1a1a },  // luminance 0.451
        { 0xff727272, 0xebffffff },  // luminance 0.447
        { 0xff00ff00, 0xeb1a1a1a },  // green weighs most
        { 0xffff0000, 0xebffffff },
        { 0x00ffffff, 0xeb1a1a1a },  // alpha plays no part
    };

    // Grey 0x73 at luminance 0.451 gets dark text and 0x72 at 0.447 gets white, placing the
    // threshold between them.
    for (const auto& c : cases)
        EXPECT_EQ (contrastingTextColour (juce::Colour (c.background)).getARGB(), c.text) << std::hex << c.background;
}
