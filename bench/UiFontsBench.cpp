// Interface fonts on a layout pass: every resize makes its fonts again and measures its labels,
// many of them mixed English and Chinese, so both must stay far below a frame.

#include "ui/UiFonts.h"

#include <benchmark/benchmark.h>

namespace
{
    const juce::String mixedLabel = juce::String::fromUTF8 ("语音包 Voice Pack · 已安装 Installed ✓");

    void warmUp()
    {
        // Each face is parsed once per process and glyphs are loaded on first use.
        const juce::Font font (makeUiFont (14.0f, UiFontStyle::medium));
        font.getStringWidthFloat (mixedLabel);
    }

    void makeUiFontAfterWarmUp (benchmark::State& state)
    {
        warmUp();
        auto style = UiFontStyle::regular;

        for (auto _ : state)
        {
            benchmark::DoNotOptimize (makeUiFont (14.0f, style));
            style = style == UiFontStyle::semibold ? UiFontStyle::regular : static_cast<UiFontStyle> (static_cast<int> (style) + 1);
        }
    }

    void measureMixedLabel (benchmark::State& state)
    {
        warmUp();
        const juce::Font font (makeUiFont (14.0f, UiFontStyle::medium));

        for (auto _ : state)
            benchmark::DoNotOptimize (font.getStringWidthFloat (mixedLabel));
    }

    void makeFontAndMeasureMixedLabel (benchmark::State& state)
    {
        warmUp();

        for (auto _ : state)
        {
            const juce::Font font (makeUiFont (14.0f, UiFontStyle::medium));
            benchmark::DoNotOptimize (font.getStringWidthFloat (mixedLabel));
        }
    }

    void layOutMixedLabel (benchmark::State& state)
    {
        // What drawing a label does before any pixel is touched: glyphs and their positions.
        warmUp();
        const juce::Font font (makeUiFont (14.0f, UiFontStyle::medium));

        for (auto _ : state)
        {
            juce::GlyphArrangement glyphs;
            glyphs.addFittedText (font, mixedLabel, 0.0f, 0.0f, 400.0f, 20.0f, juce::Justification::centredLeft, 1);
            benchmark::DoNotOptimize (glyphs.getNumGlyphs());
        }
    }
} // namespace

BENCHMARK (makeUiFontAfterWarmUp);
BENCHMARK (measureMixedLabel);
BENCHMARK (makeFontAndMeasureMixedLabel);
BENCHMARK (layOutMixedLabel);
