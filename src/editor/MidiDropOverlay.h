#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Shown over the whole editor while a MIDI file that the editor accepts is dragged over it: a card
    saying "Release to import MIDI". Always on top of its siblings and takes every click.
    Message thread only. */
class MidiDropOverlay : public juce::Component
{
public:
    MidiDropOverlay();
    ~MidiDropOverlay() override;

    /** Stores and repaints. */
    void setThemePalette (const ThemePalette& newPalette);
    /** max (value, 0.75), repaint. */
    void setScale (float newScale);

    const ThemePalette& getPalette() const noexcept { return palette; }
    float getScale() const noexcept { return scale; }

    void paint (juce::Graphics& g) override;

private:
    ThemePalette palette = makeThemePalette (0);
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDropOverlay)
};
