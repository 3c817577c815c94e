// Painting on the message thread:
//   BM_EditorOwnPaint/W/H/mode     what the window paints itself, behind its children (paint) and
//                                  over them (paintOverChildren), in the Ready state, into an image
//                                  at pixel scale 1: at the design size 540 x 620 and at the
//                                  largest size 945 x 1085; mode 0 Standard, 1 Tactical. Part of a
//                                  full window paint (goal for the whole window: < 8 ms).
//   BM_WindowPaintWithChildren/... the whole window with its children, the same sizes and modes.
//   BM_TexturedPanel/mode          the bar-number display's textured panel (492 x 190).
//   BM_HeaderSlots/mode            the header panel and its wells (492 x 98).
//   BM_WindowFrame/mode            backdrop, screen and frame of a 945 x 1085 window.
//   BM_BusySpinner                 one spinner frame (the busy overlay redraws it every tick).
//   BM_PrimaryButtonHalo/cached    the primary button's halo: composited once (0) or taken from
//                                  its cache (1).
//   BM_TextBlock                   a two-line embossed text block.
// Every editor here is headless (never on the desktop), as in the tests.

#include "editor/CuewrightAudioProcessorEditor.h"
#include "harness/HeadlessEditor.h"
#include "harness/WindowStates.h"
#include "ui/BusySpinner.h"
#include "ui/EmbeddedImages.h"
#include "ui/PaintHelpers.h"
#include "ui/TextPaintHelpers.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_EditorOwnPaint (benchmark::State& state)
{
    const auto width = (int) state.range (0), height = (int) state.range (1), mode = (int) state.range (2);

    HeadlessEditor window;
    auto& editor = window.editor();

    if (! putWindowInState (window.processor(), editor, ShownState::ready))
    {
        state.SkipWithError ("the cue track could not be restored");
        return;
    }

    editor.setSize (width, height);
    editor.refreshStatus();
    editor.applyTheme (mode);
    juce::Image image (juce::Image::ARGB, width, height, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paint (g);
        editor.paintOverChildren (g);
    }
}

void BM_WindowPaintWithChildren (benchmark::State& state)
{
    const auto width = (int) state.range (0), height = (int) state.range (1), mode = (int) state.range (2);

    HeadlessEditor window;
    auto& editor = window.editor();

    if (! putWindowInState (window.processor(), editor, ShownState::ready))
    {
        state.SkipWithError ("the cue track could not be restored");
        return;
    }

    editor.setSize (width, height);
    editor.refreshStatus();
    editor.applyTheme (mode);
    juce::Image image (juce::Image::ARGB, width, height, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }
}

void BM_TexturedPanel (benchmark::State& state)
{
    const auto palette = makeThemePalette ((int) state.range (0));
    juce::Image image (juce::Image::ARGB, 540, 260, true);
    getEmbeddedImage (EmbeddedImageId::panelStandard); // decoded before timing, as after the first paint
    getEmbeddedImage (EmbeddedImageId::panelTactical);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        drawTexturedPanel (g, { 24.0f, 30.0f, 492.0f, 190.0f }, palette);
    }
}

void BM_HeaderSlots (benchmark::State& state)
{
    const auto palette = makeThemePalette ((int) state.range (0));
    juce::Image image (juce::Image::ARGB, 540, 120, true);
    const juce::Rectangle<float> header (24.0f, 10.0f, 492.0f, 98.0f);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        drawHeaderPanel (g, header, palette.mode);
        drawHeaderSlots (g, header, palette, { 47, 46, 54, 36 }, { 140, 50, 123, 28 });
    }
}

void BM_WindowFrame (benchmark::State& state)
{
    const auto palette = makeThemePalette ((int) state.range (0));
    juce::Image image (juce::Image::ARGB, 945, 1085, true);
    const juce::Rectangle<int> bounds (0, 0, 945, 1085);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        drawWindowBackdrop (g, bounds.toFloat(), palette.mode);
        drawScreenBackground (g, bounds, palette);
        drawWindowBezel (g, bounds.toFloat(), palette.mode);
    }
}

void BM_BusySpinner (benchmark::State& state)
{
    const auto palette = makeThemePalette (0);
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    auto angle = 0.0f;

    for (auto _ : state)
    {
        juce::Graphics g (image);
        drawBusySpinner (g, palette, { 20, 20, 160, 160 }, 1.0f, 58.0f, angle);
        angle += 0.35f;
    }
}

void BM_PrimaryButtonHalo (benchmark::State& state)
{
    const auto cached = state.range (0) != 0;
    juce::Image image (juce::Image::ARGB, 400, 200, true);
    auto width = 180.0f;

    for (auto _ : state)
    {
        // A new width each time defeats the cache.
        if (! cached)
            width = width >= 200.0f ? 180.0f : width + 0.5f;

        juce::Graphics g (image);
        const juce::Rectangle<float> button (100.0f, 60.0f, width, 62.0f);
        drawPrimaryButtonWell (g, button, 1.0f, true, primaryButtonCornerSize (button, 1.0f, false), 0);
    }
}

void BM_TextBlock (benchmark::State& state)
{
    const auto palette = makeThemePalette (0);
    juce::Image image (juce::Image::ARGB, 400, 100, true);
    const juce::String text ("Drop a MIDI file exported from your project\nor record a pass from the project start");

    for (auto _ : state)
    {
        juce::Graphics g (image);
        drawTextBlock (g, textBlockBounds ({ 0, 0, 400, 100 }, text, 1.0f), text, palette, 1.0f);
    }
}
} // namespace

BENCHMARK (BM_EditorOwnPaint)->Args ({ 540, 620, 0 })->Args ({ 540, 620, 1 })->Args ({ 945, 1085, 0 })->Args ({ 945, 1085, 1 })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WindowPaintWithChildren)->Args ({ 540, 620, 0 })->Args ({ 540, 620, 1 })->Args ({ 945, 1085, 0 })->Args ({ 945, 1085, 1 })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TexturedPanel)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HeaderSlots)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_WindowFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_BusySpinner)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PrimaryButtonHalo)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TextBlock)->Unit (benchmark::kMicrosecond);
