#include "ui/SwitchFaces.h"

#include "ui/ButtonFaces.h"
#include "ui/EmbeddedImages.h"

#include <cmath>

namespace
{
juce::ColourGradient verticalGradient (juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom)
{
    return juce::ColourGradient (top, r.getCentreX(), r.getY(), bottom, r.getCentreX(), r.getBottom(), false);
}

const juce::Colour lampGreen (0xff6bff6bu);

/** The rim of a compact airport switch: a shade lighter than the Tactical theme's muted text, so it
    stands out of the Tactical panels at more than 3:1. */
const juce::Colour compactRimColour (0xff7a8570u);
} // namespace

void drawSlideSwitch (juce::Graphics& g, juce::Rectangle<float> rect, bool on, const ThemePalette& palette)
{
    // The switch keeps its 62 x 28 proportions, centred in whatever rectangle it is given.
    const auto k = juce::jmin (rect.getHeight() / 28.0f, rect.getWidth() / 62.0f);

    if (! (k > 0.0f))
        return;

    const auto box = juce::Rectangle<float> (62.0f * k, 28.0f * k).withCentre (rect.getCentre());
    drawRecessBody (g, box, true);

    // The knob sits centred in the left half of the track when off, in the right half when on.
    const auto track = box.reduced (3.0f * k);
    const auto diameter = 8.0f * k;
    const auto halfTrack = track.getWidth() / 2.0f;
    const auto knob = juce::Rectangle<float> (track.getX() + (halfTrack - diameter) / 2.0f + (on ? halfTrack : 0.0f),
                                              track.getCentreY() - diameter / 2.0f,
                                              diameter,
                                              diameter);

    g.setColour (juce::Colour (0xff060a10u));
    g.fillEllipse (knob.expanded (0.5f * k));

    if (on)
    {
        drawGlowHalo (g, knob, palette.accentAlt, 4.0f * k);
        g.setGradientFill (juce::ColourGradient (palette.accentAlt.brighter (0.5f),
                                                 knob.getCentreX(),
                                                 knob.getCentreY() - 0.8f * k,
                                                 palette.accentAlt,
                                                 knob.getCentreX(),
                                                 knob.getBottom(),
                                                 true));
        g.fillEllipse (knob);
    }
    else
    {
        g.setColour (juce::Colour (0xff141c26u));
        g.fillEllipse (knob);
        g.setColour (palette.accentAlt.withAlpha ((juce::uint8) 0x26));
        g.drawEllipse (knob, 0.75f * k);
    }
}

void drawGlowHalo (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour, float radius)
{
    // Four discs, the widest the faintest; together they fade out from the rectangle's edge.
    for (int i = 0; i < 4; ++i)
    {
        const auto n = (float) (3 - i);
        const auto spread = n * radius * 0.32f;
        const auto alpha = juce::jmin (255, (int) std::lround ((0.18 + 0.22 * i) * colour.getAlpha()));
        g.setColour (colour.withAlpha ((juce::uint8) alpha));
        g.fillEllipse (rect.expanded (spread));
    }
}

void drawAirportSwitch (juce::Graphics& g, juce::Rectangle<float> rect, bool on)
{
    // A 22 x 46 box: the lamp on top, the plate with the lever slot below it, with room around it
    // for the lamp's glow.
    auto u = juce::jmin ((rect.getHeight() - 11.0f) / 46.0f, (rect.getWidth() - 8.0f) / 22.0f);
    auto marginX = 4.0f, marginTop = 7.0f, marginBottom = 4.0f;

    // A cell whose width leaves no room for that (the custom bar switches, as narrow as the switch
    // itself: 13 pixels at the design size) would shrink it to a blob a few pixels wide: there the
    // switch fills its cell and its plate gets a light rim.
    const auto compact = u > 0.0f && (rect.getWidth() - 8.0f) / 22.0f < (rect.getHeight() - 11.0f) / 46.0f;

    if (compact)
    {
        u = juce::jmin (rect.getHeight() / 46.0f, rect.getWidth() / 22.0f);
        marginX = marginTop = marginBottom = 0.0f;
    }

    if (! (u > 0.0f))
        return;

    const auto left = rect.getX() + marginX + ((rect.getWidth() - 2.0f * marginX) - 22.0f * u) / 2.0f;
    const auto top = rect.getY() + marginTop + ((rect.getHeight() - marginTop - marginBottom) - 46.0f * u) / 2.0f;

    const juce::Rectangle<float> plate (left, top + 11.0f * u, 22.0f * u, 35.0f * u);
    drawAirportPlate (g, plate, u);

    if (compact)
    {
        // The plate is nearly as dark as the panel it sits on: a light rim shows the control.
        g.setColour (compactRimColour);
        g.drawRoundedRectangle (plate.reduced (0.5f), juce::jmin (plate.getWidth(), plate.getHeight()) / 2.0f - 0.5f, 1.0f);
    }

    const auto slot = plate.reduced (2.0f * u);
    const auto slotCorner = juce::jmax (juce::jmin (slot.getWidth(), slot.getHeight()) / 2.0f - u, 2.0f * u);
    g.setGradientFill (verticalGradient (slot, juce::Colour (0xff0a0c0au), juce::Colour (0xff040504u)));
    g.fillRoundedRectangle (slot, slotCorner);

    const juce::Rectangle<float> lamp (left + 8.5f * u, top + u, 5.0f * u, 5.0f * u);

    if (on)
    {
        drawGlowHalo (g, lamp, lampGreen, 4.5f * u);
        g.setColour (lampGreen);
    }
    else
    {
        g.setColour (juce::Colour (0xff263326u));
    }

    g.fillEllipse (lamp);

    // The lever is up when off and down when on.
    const auto leverTop = on ? slot.getBottom() - 10.0f * u - u : slot.getY() + u;
    const juce::Rectangle<float> lever (slot.getCentreX() - 6.0f * u, leverTop, 12.0f * u, 10.0f * u);

    g.setGradientFill (verticalGradient (lever, juce::Colour (0xff383d33u), juce::Colour (0xff1a1c17u)));
    g.fillRoundedRectangle (lever, 2.0f * u);
    g.setColour (juce::Colour (0x99474d42u));
    g.drawRoundedRectangle (lever, 2.0f * u, 0.5f * u);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.drawRoundedRectangle (lever.translated (0.0f, 0.5f * u), 2.0f * u, 0.5f * u);
}

void drawAirportPlate (juce::Graphics& g, juce::Rectangle<float> rect, float unit)
{
    if (rect.isEmpty())
        return;

    const auto corner = juce::jmin (rect.getWidth(), rect.getHeight()) / 2.0f;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x61));
    g.fillRoundedRectangle (rect.translated (0.0f, 0.9f * unit), corner);

    g.setGradientFill (verticalGradient (rect, juce::Colour (0xff2a2e28u), juce::Colour (0xff0e100eu)));
    g.fillRoundedRectangle (rect, corner);

    drawRoundedTexture (g, rect, corner, getEmbeddedImage (EmbeddedImageId::panelTactical), 0.34f);

    g.setGradientFill (verticalGradient (rect, juce::Colours::white.withAlpha ((juce::uint8) 0x0d), juce::Colours::black.withAlpha ((juce::uint8) 0x7a)));
    g.fillRoundedRectangle (rect, corner);
}
