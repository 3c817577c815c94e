// Button faces and switches are rebuilt from paths and gradients on every repaint (nothing is
// cached), so each must stay a small part of a frame at the window's design size.

#include "ui/ButtonFaces.h"
#include "ui/ComponentStyles.h"
#include "ui/CuewrightLookAndFeel.h"
#include "ui/SwitchFaces.h"

#include <benchmark/benchmark.h>

namespace
{
juce::Image canvas (int width, int height) { return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType()); }

void primaryFace (benchmark::State& state)
{
    // The generate button at the design size, Standard (recess, two textures) or Tactical.
    const auto tactical = state.range (0) == 1;
    auto image = canvas (200, 62);
    juce::Graphics g (image);

    for (auto _ : state)
        drawPrimaryFace (g, { 0.5f, 0.5f, 199.0f, 61.0f }, true, false, false, tactical);
}

void slideSwitch (benchmark::State& state)
{
    const auto palette = makeThemePalette (0);
    auto image = canvas (68, 36);
    juce::Graphics g (image);
    bool on = false;

    for (auto _ : state)
    {
        drawSlideSwitch (g, { 0.5f, 1.0f, 67.0f, 34.0f }, on, palette);
        on = ! on;
    }
}

void airportSwitch (benchmark::State& state)
{
    auto image = canvas (36, 63);
    juce::Graphics g (image);
    bool on = false;

    for (auto _ : state)
    {
        drawAirportSwitch (g, { 0.5f, 1.0f, 35.0f, 61.0f }, on);
        on = ! on;
    }
}

void disabledToggleThroughTheLookAndFeel (benchmark::State& state)
{
    // The one drawing that allocates: the 45 % layer of a disabled switch.
    CuewrightLookAndFeel lookAndFeel;
    juce::ToggleButton toggle;
    setComponentStyle (toggle, ComponentStyles::horizontalSwitch);
    toggle.setSize (68, 36);
    toggle.setEnabled (false);
    auto image = canvas (68, 36);
    juce::Graphics g (image);

    for (auto _ : state)
        lookAndFeel.drawToggleButton (g, toggle, false, false);
}
} // namespace

BENCHMARK (primaryFace)->Arg (0)->Arg (1);
BENCHMARK (slideSwitch);
BENCHMARK (airportSwitch);
BENCHMARK (disabledToggleThroughTheLookAndFeel);
