/*
 * Dims the editor with a translucent wash of the palette's well colour and draws the busy spinner
 * at the current phase when a spinner area is set. The setters store a value and repaint, and
 * setTimerActive starts or stops the timer whose callback turns the phase.
 */
#include "editor/GeneratingOverlay.h"

#include "ui/BusySpinner.h"

#include <cmath>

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
    // Values below 0.75 are raised to 0.75; there is no upper bound.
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
    // The early return keeps a repeated call from restarting the timer's period.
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
    g.fillAll (palette.well.withAlpha ((juce::uint8) 0xbd));

    // With an empty or unset area only the wash is drawn.
    if (spinnerArea.getWidth() > 0 && spinnerArea.getHeight() > 0)
        drawBusySpinner (g, palette, spinnerArea, scale, spinnerFontHeight, phase);
}

void GeneratingOverlay::timerCallback()
{
    // 0.22 radians every 33 ms is about 6.7 radians a second, a turn in roughly 0.94 s; wrapping
    // at two pi keeps the phase within one turn.
    phase = std::fmod (phase + 0.22f, juce::MathConstants<float>::twoPi);
    repaint();
}
