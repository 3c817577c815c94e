#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The two kinds of switch: a slide switch (a 62 x 28 box) and an aviation-style lever switch
    with an indicator lamp (a 22 x 46 box), each scaled into the rectangle given. Called by
    CuewrightLookAndFeel::drawToggleButton. Message thread only. */

/** Slide switch: recessed body with groove, knob in the left half (off) or glowing in the right
    half (on); k = min (height / 28, width / 62). The palette is the look-and-feel's. */
void drawSlideSwitch (juce::Graphics& g, juce::Rectangle<float> rect, bool on, const ThemePalette& palette);

/** Airport switch: plate, slot, lamp (green when on) and lever (down when on). */
void drawAirportSwitch (juce::Graphics& g, juce::Rectangle<float> rect, bool on);

/** The airport switch's textured plate. */
void drawAirportPlate (juce::Graphics& g, juce::Rectangle<float> rect, float unit);

/** Four growing discs around the rectangle, the widest the faintest. */
void drawGlowHalo (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour, float radius);
