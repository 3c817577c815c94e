#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  Text drawing helpers: glowing and embossed text. Glow is made of repeated plain text draws at
    low alpha, never of blurred images. An empty text or rectangle draws nothing. Message thread. */

/** The framework's default monospaced typeface at the height, plain. */
juce::Font makeMonospacedFont (float height);

/** One line of small monospaced text (height 10 s), with an optional three-pass glow; a disabled
    line is drawn at alpha 0x2e. Centred-left, no ellipsis. */
void drawGlowLine (juce::Graphics& g, juce::Rectangle<int> rect, const juce::String& text, juce::Colour colour, bool enabled, bool glow, float s);

/** Text with a three-pass glow in the glow colour, then once in the text colour. */
void drawGlowText (juce::Graphics& g,
                   const juce::String& text,
                   juce::Rectangle<int> rect,
                   const juce::Font& font,
                   juce::Colour textColour,
                   juce::Colour glowColour,
                   juce::Justification justification);

/** Size (at the origin) of a multi-line embossed text block; empty for a text of empty lines only. */
juce::Rectangle<int> measureTextBlock (const juce::String& text, float s);

/** The block's rectangle centred in the area (clipped to it); empty when nothing is to be drawn. */
juce::Rectangle<int> textBlockBounds (juce::Rectangle<int> area, const juce::String& text, float s);

/** Multi-line embossed text centred in the rectangle; it may overflow it symmetrically. */
void drawTextBlock (juce::Graphics& g, juce::Rectangle<int> rect, const juce::String& text, const ThemePalette& palette, float s);
