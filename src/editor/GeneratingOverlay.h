#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Dims the whole editor and turns the busy spinner in its spinner area while cues are generated
    or a background request runs (the editor decides when). Always on top of its siblings and takes
    every click, so no control under it can be operated. Message thread only. */
class GeneratingOverlay : public juce::Component,
                          public juce::Timer
{
public:
    GeneratingOverlay();
    ~GeneratingOverlay() override;

    void setThemePalette (const ThemePalette& newPalette);
    /** max (value, 0.75). */
    void setScale (float newScale);
    /** Repaints only on a change. */
    void setSpinnerArea (juce::Rectangle<int> area);
    /** Repaints only on a change. */
    void setSpinnerFontHeight (float height);
    void setPhase (float newPhase);
    /** On a change, starts the 33 ms timer or stops it. */
    void setTimerActive (bool shouldBeActive);

    const ThemePalette& getPalette() const noexcept { return palette; }
    float getScale() const noexcept { return scale; }
    juce::Rectangle<int> getSpinnerArea() const noexcept { return spinnerArea; }
    float getSpinnerFontHeight() const noexcept { return spinnerFontHeight; }
    float getPhase() const noexcept { return phase; }
    bool isTimerActive() const noexcept { return timerActive; }

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

private:
    ThemePalette palette = makeThemePalette (0);
    float scale = 1.0f;
    float spinnerFontHeight = 58.0f;
    float phase = 0.0f;
    bool timerActive = false;
    juce::Rectangle<int> spinnerArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GeneratingOverlay)
};
