#include "ui/BusySpinner.h"

// TODO: still to be implemented; each stub does nothing.

void drawBusySpinner (juce::Graphics& g, const ThemePalette& palette, juce::Rectangle<int> rect, float s, float fontHeight, float startAngle)
{
    juce::ignoreUnused (g, palette, rect, s, fontHeight, startAngle);
}
