#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The product logo (a single-colour mark in a 124 x 124 box), parsed on first use and kept until
    JUCE shuts down; nullptr when it could not be parsed. Message thread. */
const juce::Drawable* getLogoDrawable();

/** Sets every shape of the drawable tree to the one colour (fill, and stroke when it has one). */
void recolourDrawable (juce::Drawable& drawable, juce::Colour colour);

/** The logo tinted and fitted into the rectangle, centred and never enlarged above its natural
    size; nothing for an empty rectangle or an absent logo. */
void drawLogo (juce::Graphics& g, juce::Rectangle<int> rect, juce::Colour colour);
