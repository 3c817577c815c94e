#include "ui/PaintHelpers.h"

// TODO: every helper below is still to be drawn; each stub draws nothing.

void drawInsetPanel (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, int mode)
{
    juce::ignoreUnused (g, rect, cornerSize, mode);
}

void drawRivetedPanel (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, float rivetScale)
{
    juce::ignoreUnused (g, rect, cornerSize, rivetScale);
}

void drawRivet (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    juce::ignoreUnused (g, centre, radius);
}

void drawModePanel (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, int mode, float rivetScale)
{
    juce::ignoreUnused (g, rect, cornerSize, mode, rivetScale);
}

void drawHeaderPanel (juce::Graphics& g, juce::Rectangle<float> rect, int mode)
{
    juce::ignoreUnused (g, rect, mode);
}

void drawScaledModePanel (juce::Graphics& g, juce::Rectangle<float> rect, int mode, float s)
{
    juce::ignoreUnused (g, rect, mode, s);
}

void drawWellBox (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette)
{
    juce::ignoreUnused (g, rect, palette);
}

void drawSteelBezel (juce::Graphics& g, juce::Rectangle<float> outer, juce::Rectangle<float> inner, float outerCorner, float innerCorner)
{
    juce::ignoreUnused (g, outer, inner, outerCorner, innerCorner);
}

void drawTacticalBezel (juce::Graphics& g, juce::Rectangle<float> outer, juce::Rectangle<float> inner, float outerCorner, float innerCorner)
{
    juce::ignoreUnused (g, outer, inner, outerCorner, innerCorner);
}

void drawWindowBezel (juce::Graphics& g, juce::Rectangle<float> bounds, int mode)
{
    juce::ignoreUnused (g, bounds, mode);
}

void drawWindowBackdrop (juce::Graphics& g, juce::Rectangle<float> bounds, int mode)
{
    juce::ignoreUnused (g, bounds, mode);
}

void fillSurfaceGradient (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette)
{
    juce::ignoreUnused (g, rect, palette);
}

void drawScreenBackground (juce::Graphics& g, juce::Rectangle<int> bounds, const ThemePalette& palette)
{
    juce::ignoreUnused (g, bounds, palette);
}

void drawHeaderSlots (juce::Graphics& g, juce::Rectangle<float> header, const ThemePalette& palette, juce::Rectangle<int> firstColumnControl, juce::Rectangle<int> secondColumnControl)
{
    juce::ignoreUnused (g, header, palette, firstColumnControl, secondColumnControl);
}

void drawDisplayWindow (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette)
{
    juce::ignoreUnused (g, rect, palette);
}

void drawTexturedPanel (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette)
{
    juce::ignoreUnused (g, rect, palette);
}

void drawScanlines (juce::Graphics& g, juce::Rectangle<float> rect, float opacity)
{
    juce::ignoreUnused (g, rect, opacity);
}

void drawDotGrid (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette)
{
    juce::ignoreUnused (g, rect, palette);
}

void drawSplitPanels (juce::Graphics& g, juce::Rectangle<float> area, const ThemePalette& palette, float s, juce::Rectangle<float> firstPanel, juce::Rectangle<float> secondPanel, int firstRuleX, int secondRuleX, float ruleTop, float ruleBottom)
{
    juce::ignoreUnused (g, area, palette, s, firstPanel, secondPanel, firstRuleX, secondRuleX, ruleTop, ruleBottom);
}

void drawPrimaryButtonWell (juce::Graphics& g, juce::Rectangle<float> rect, float s, bool enabled, float cornerSize, int mode)
{
    juce::ignoreUnused (g, rect, s, enabled, cornerSize, mode);
}

void drawPrimaryButtonShadow (juce::Graphics& g, juce::Rectangle<float> rect, float s, bool enabled, float cornerSize)
{
    juce::ignoreUnused (g, rect, s, enabled, cornerSize);
}

float primaryButtonCornerSize (juce::Rectangle<float> rect, float s, bool tactical)
{
    if (tactical)
        return juce::jmin (0.14f * rect.getHeight(), juce::jmax (s, 0.75f) * rect.getHeight() / 62.0f * 6.0f);

    return juce::jmin (rect.getWidth(), rect.getHeight()) * 0.5f;
}

void drawLed (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool on, bool halo)
{
    juce::ignoreUnused (g, centre, radius, colour, on, halo);
}

void drawGoldenRule (juce::Graphics& g, float rowX, float rowWidth, float y, const ThemePalette& palette)
{
    juce::ignoreUnused (g, rowX, rowWidth, y, palette);
}

void drawButtonFace (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette, bool on, bool down, bool highlighted)
{
    juce::ignoreUnused (g, rect, palette, on, down, highlighted);
}
