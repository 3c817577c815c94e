/*
 * Builds the two fixed theme palettes and derives a few colours from them. makeThemePalette fills
 * every field with the Standard values and then overwrites each one for mode 1, so no Standard
 * value survives into Tactical. The other functions only read a palette or build the Tactical one;
 * none stores anything.
 */
#include "ui/ThemePalette.h"

ThemePalette makeThemePalette (int mode)
{
    ThemePalette p;
    // mode is set to 0 rather than copied, so any argument other than 1, such as 2 or -1, yields a
    // palette that reports Standard.
    p.mode = 0;
    p.background = juce::Colour (0xff0a1221);
    p.surface = juce::Colour (0xff0f2035);
    p.well = juce::Colour (0xff080f18);
    p.frame = juce::Colour (0xff5a6a7a);
    p.text = juce::Colour (0xffffffff);
    p.textSecondary = juce::Colour (0xff8899aa);
    p.textMuted = juce::Colour (0xff667788);
    p.accent = juce::Colour (0xffffb74d);
    p.accentAlt = juce::Colour (0xff4dd0e1);
    p.waveform = juce::Colour (0xffffb74d);
    p.rowAlt = juce::Colour (0xff1a2838);
    p.primaryButton = juce::Colour (0xff126860);
    p.danger = juce::Colour (0xffff7043);
    p.accentGlow = juce::Colour (0x60ffb74d);
    p.divider = juce::Colour (0xff334455);
    p.highlight = juce::Colour (0xff1e3048);
    p.fieldBackground = juce::Colour (0xff121c2a);

    if (mode == 1)
    {
        p.mode = 1;
        p.background = juce::Colour (0xff1a2218);
        p.surface = juce::Colour (0xff222a1e);
        p.well = juce::Colour (0xff141a12);
        p.frame = juce::Colour (0xff4a5240);
        p.text = juce::Colour (0xffe8ece8);
        p.textSecondary = juce::Colour (0xff8a9580);
        p.textMuted = juce::Colour (0xff6a7560);
        p.accent = juce::Colour (0xff6bff6b);
        p.accentAlt = juce::Colour (0xffff8f00);
        p.waveform = juce::Colour (0xff6bff6b);
        p.rowAlt = juce::Colour (0xff2a3228);
        p.primaryButton = juce::Colour (0xffc4862e);
        p.danger = juce::Colour (0xffff5252);
        p.accentGlow = juce::Colour (0x606bff6b);
        p.divider = juce::Colour (0xff3a4434);
        p.highlight = juce::Colour (0xff2e3828);
        p.fieldBackground = juce::Colour (0xff1a2218);
    }

    return p;
}

juce::Colour themeAccentColour (const ThemePalette& palette)
{
    // In Standard the highlight accent is a fixed colour that is none of the palette's fields.
    return palette.isTactical() ? palette.accent : juce::Colour (0xff62d4e8);
}

juce::Colour tacticalAccentColour()
{
    // Builds a whole palette on each call just to read one field.
    return makeThemePalette (1).accent;
}

juce::Colour selectorTextColour (const ThemePalette& palette)
{
    return palette.isTactical() ? palette.accent : palette.accentAlt;
}

juce::Colour contrastingTextColour (juce::Colour background)
{
    // Rec. 709 luma weights on 0–255 channels, alpha ignored: white scores 1.0 and gets the
    // near-black text, black scores 0 and gets near-white; both results carry the same alpha.
    const auto luminance = 0.2126 * background.getRed() / 255.0
                         + 0.7152 * background.getGreen() / 255.0
                         + 0.0722 * background.getBlue() / 255.0;

    return luminance > 0.45 ? juce::Colour (0xeb1a1a1a) : juce::Colour (0xebffffff);
}
