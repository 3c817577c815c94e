#include "editor/MidiDropOverlay.h"

#include "ui/UiFonts.h"

MidiDropOverlay::MidiDropOverlay()
{
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (true, true);
}

MidiDropOverlay::~MidiDropOverlay() = default;

void MidiDropOverlay::setThemePalette (const ThemePalette& newPalette)
{
    palette = newPalette;
    repaint();
}

void MidiDropOverlay::setScale (float newScale)
{
    scale = juce::jmax (newScale, 0.75f);
    repaint();
}

void MidiDropOverlay::paint (juce::Graphics& g)
{
    // TODO: dimmed well fill, the rounded card, title and hint.
    juce::ignoreUnused (g);
}
