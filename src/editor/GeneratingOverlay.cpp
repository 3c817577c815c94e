#include "editor/GeneratingOverlay.h"

#include "ui/BusySpinner.h"

GeneratingOverlay::GeneratingOverlay()
{
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (true, true);
}

GeneratingOverlay::~GeneratingOverlay()
{
    stopTimer();
}

void GeneratingOverlay::setThemePalette (const ThemePalette& newPalette)
{
    palette = newPalette;
    repaint();
}

void GeneratingOverlay::setScale (float newScale)
{
    scale = juce::jmax (newScale, 0.75f);
    repaint();
}

void GeneratingOverlay::setSpinnerArea (juce::Rectangle<int> area)
{
    if (area != spinnerArea)
    {
        spinnerArea = area;
        repaint();
    }
}

void GeneratingOverlay::setSpinnerFontHeight (float height)
{
    if (height != spinnerFontHeight)
    {
        spinnerFontHeight = height;
        repaint();
    }
}

void GeneratingOverlay::setPhase (float newPhase)
{
    phase = newPhase;
    repaint();
}

void GeneratingOverlay::setTimerActive (bool shouldBeActive)
{
    if (shouldBeActive == timerActive)
        return;

    timerActive = shouldBeActive;

    if (timerActive)
        startTimer (33);
    else
        stopTimer();
}

void GeneratingOverlay::paint (juce::Graphics& g)
{
    // TODO: the dimmed well fill and the busy spinner in spinnerArea.
    juce::ignoreUnused (g);
}

void GeneratingOverlay::timerCallback()
{
    // TODO: advance the phase by 0.22 and repaint.
}
