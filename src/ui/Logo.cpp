#include "ui/Logo.h"

// TODO: the logo resource is not embedded yet; getLogoDrawable gives nullptr until it is.

const juce::Drawable* getLogoDrawable()
{
    return nullptr;
}

void recolourDrawable (juce::Drawable& drawable, juce::Colour colour)
{
    juce::ignoreUnused (drawable, colour);
}

void drawLogo (juce::Graphics& g, juce::Rectangle<int> rect, juce::Colour colour)
{
    juce::ignoreUnused (g, rect, colour);
}
