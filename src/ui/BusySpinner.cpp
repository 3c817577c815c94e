/*
 * Draws the busy ring into the rectangle in three layers, each stroked by strokeArc from a fresh
 * path: glow arcs, a faint full-circle track, then the accent arc. Nothing is kept between calls,
 * so the start angle passed in alone sets where the arc stands.
 */
#include "ui/BusySpinner.h"

#include <cmath>

namespace
{
constexpr float arcSweep = 4.523894f; // 259.2 degrees

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float fromAngle, float toAngle, float thickness)
{
    juce::Path arc;
    // Rotation is zero and the arc starts a new sub-path, so each stroke is one open arc from
    // fromAngle to toAngle.
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void drawBusySpinner (juce::Graphics& g, const ThemePalette& palette, juce::Rectangle<int> rect, float s, float fontHeight, float startAngle)
{
    if (rect.isEmpty())
        return;

    // For example, s = 1 and fontHeight = 20 give 1.1, raised to 2.5; s = 2 and fontHeight = 30
    // give 3.3.
    const auto stroke = juce::jmax (s * fontHeight * 0.055f, 2.5f);
    // A 100 x 60 rectangle gives 22.8, so the ring and its glow fit inside the shorter side.
    const auto radius = (float) juce::jmin (rect.getWidth(), rect.getHeight()) * 0.38f;
    const auto centre = rect.toFloat().getCentre();
    const auto endAngle = startAngle + arcSweep;

    // Glow: three wider, fainter arcs just outside the ring, widest first.
    for (int n = 3; n >= 1; --n)
    {
        // With a glow alpha of 200, n = 3 gives 72 and n = 1 gives 24, clamped to 255.
        const auto alpha = juce::jmin (255, (int) std::lround (palette.accentGlow.getAlpha() * n * 0.12f));
        g.setColour (palette.accentGlow.withAlpha ((juce::uint8) alpha));
        strokeArc (g, centre, radius + 1.4f * (float) n * s, startAngle, endAngle, (float) n * 0.6f + stroke);
    }

    // Track: the whole circle, faint.
    g.setColour (palette.accent.withAlpha ((juce::uint8) 0x38));
    strokeArc (g, centre, radius, 0.0f, juce::MathConstants<float>::twoPi, stroke);

    g.setColour (palette.accent);
    strokeArc (g, centre, radius, startAngle, endAngle, stroke);
}
