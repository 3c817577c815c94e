// Draws sample texts in every interface weight, in English and Chinese, at a few heights into a
// PNG, to look at how the embedded face and the system's Chinese face sit together.
//
//     cuewright-font-sheet <output.png>
//
// The last rows repeat the sample on the embedded face alone (what JUCE 7 draws without the
// Chinese fallback: boxes) and on the Chinese face alone.

#include "ui/ThemePalette.h"
#include "ui/UiFonts.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
    // The sample literals hold UTF-8 bytes, and fromUTF8 decodes them so that the Chinese
    // characters are not read as separate bytes.
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    // Every row draws all six strings, and each one mixes Latin text, Chinese text and symbols, so
    // every line shows how the two faces fall back to each other.
    const char* const samples[] = {
        "中 EN 已安装 · ✓",
        "↻ Generate Cues    ↻ 生成报号",
        "UI Language: English — 界面语言：中文",
        "Bar 12  |  第 12 小节  |  工程小节：第 3 小节",
        "波形加载中…  Loading waveform…  拖动音频到工程 或 双击音频在 finder 中显示",
        "当前版本 1.5.0，最新版本 1.6.0  Sample rate: 44100 Hz  采样率：48000 Hz",
    };

    // One group of lines on the sheet: the caption at its left and the font used for every sample
    // in it.
    struct Row
    {
        juce::String label;
        juce::Font font;
    };
} // namespace

int main (int argc, char** argv)
{
    // The exit codes are 2 for a wrong argument count, 1 when either PNG cannot be written, and 0
    // otherwise.
    if (argc != 2)
    {
        std::cerr << "usage: cuewright-font-sheet <output.png>\n";
        return 2;
    }

    // JUCE's GUI subsystem has to be running before fonts, typefaces and images are made, and it
    // stays up until main returns.
    juce::ScopedJuceInitialiser_GUI juce;

    const auto palette = makeThemePalette (0);
    // The argument is decoded as UTF-8, and a relative path is resolved against the working
    // directory.
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argv[1]))));

    std::vector<Row> rows;

    // Four heights times three weights give twelve rows, and one or two more follow.
    for (const auto height : { 11.0f, 14.0f, 20.0f, 32.0f })
    {
        rows.push_back ({ "Regular " + juce::String (height, 0), makeUiFont (height, UiFontStyle::regular) });
        rows.push_back ({ "Medium " + juce::String (height, 0), makeUiFont (height, UiFontStyle::medium) });
        rows.push_back ({ "Semibold " + juce::String (height, 0), makeUiFont (height, UiFontStyle::semibold) });
    }

    // This row is only added when an embedded typeface exists, so the sheet has thirteen or
    // fourteen rows.
    if (auto embedded = getEmbeddedTypeface (UiFontStyle::regular))
        rows.push_back ({ "embedded only 20", juce::Font (embedded).withHeight (20.0f) });

    rows.push_back ({ "makeCjkFont 20", makeCjkFont (20.0f) });

    const int width = 1400, labelWidth = 150, margin = 12;
    int height = margin;

    // This uses the same line height as the drawing loop so that the image fits exactly. For
    // example, a 14 px font gives ceil(18.9) = 19 px per line, six samples give 114 px, and the
    // gap between groups adds 10, for 124.
    for (const auto& row : rows)
        height += (int) std::ceil (row.font.getHeight() * 1.35f) * (int) std::size (samples) + 10;

    juce::Image sheet (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (palette.background);

    auto y = (float) margin;

    for (const auto& row : rows)
    {
        // This must match the height sum above, or the last rows would be cut off or leave empty
        // space.
        const auto lineHeight = std::ceil (row.font.getHeight() * 1.35f);

        g.setColour (palette.textMuted);
        g.setFont (makeUiFont (11.0f));
        g.drawText (row.label, margin, (int) y, labelWidth, 14, juce::Justification::topLeft);

        for (const auto* sample : samples)
        {
            g.setColour (palette.divider);
            // The divider lies on the baseline (the top plus the ascent), so each face's glyphs
            // can be compared against the same line.
            g.drawHorizontalLine ((int) (y + row.font.getAscent()), (float) labelWidth, (float) width - margin);

            g.setColour (palette.text);
            g.setFont (row.font);
            // Text starts at labelWidth, just right of the caption column, and y is the baseline
            // rather than the top.
            g.drawSingleLineText (utf8 (sample), labelWidth, (int) (y + row.font.getAscent()));
            y += lineHeight;
        }

        // The 10 px gap between groups is the same one counted in the image height.
        y += 10.0f;
    }

    // The old file is deleted first, because FileOutputStream appends to an existing file.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (sheet, stream))
    {
        std::cerr << "cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    // Output paths are printed one per line: the sheet first, then the detail.
    std::cout << output.getFullPathName() << "\n";

    // A close-up beside the sheet: the first samples at 14 px magnified four times, pixel for
    // pixel, and the first at 48 px with the line's ascent, baseline and descent drawn in.
    juce::Image small (juce::Image::RGB, 300, 60, true, juce::SoftwareImageType());
    {
        juce::Graphics sg (small);
        sg.fillAll (palette.background);
        sg.setColour (palette.text);
        sg.setFont (makeUiFont (14.0f));
        // The baselines at 18 and 44 keep both lines inside the 60 px image.
        sg.drawSingleLineText (utf8 (samples[0]), 4, 18);
        sg.setFont (makeUiFont (14.0f, UiFontStyle::semibold));
        sg.drawSingleLineText (utf8 (samples[3]), 4, 44);
    }

    juce::Image detail (juce::Image::RGB, 1200, 400, true, juce::SoftwareImageType());
    {
        juce::Graphics dg (detail);
        dg.fillAll (palette.background);
        dg.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        // The 300 x 60 source becomes 1200 x 240, four times in each direction, and low resampling
        // quality keeps each pixel a hard block.
        dg.drawImage (small, 0, 0, 1200, 240, 0, 0, 300, 60);

        const auto big = juce::Font (makeUiFont (48.0f));
        // The 48 px line is placed so that its ascent starts 20 px below the magnified image,
        // which ends at y 240.
        const auto baseline = 240.0f + 20.0f + big.getAscent();
        dg.setColour (palette.divider);
        // The three guides mark the top of the ascent, the baseline and the bottom of the descent.
        dg.drawHorizontalLine ((int) (baseline - big.getAscent()), 0.0f, 1200.0f);
        dg.drawHorizontalLine ((int) baseline, 0.0f, 1200.0f);
        dg.drawHorizontalLine ((int) (baseline + big.getDescent()), 0.0f, 1200.0f);
        dg.setColour (palette.text);
        dg.setFont (big);
        dg.drawSingleLineText (utf8 (samples[0]) + " Hxg", 10, (int) baseline);
    }

    // The detail image is saved beside the sheet, so "sheet.png" gives "sheet-detail.png".
    const auto detailFile = output.getSiblingFile (output.getFileNameWithoutExtension() + "-detail.png");
    detailFile.deleteFile();
    juce::FileOutputStream detailStream (detailFile);

    // If this write fails, the sheet has already been written and printed.
    if (! detailStream.openedOk() || ! png.writeImageToStream (detail, detailStream))
    {
        std::cerr << "cannot write " << detailFile.getFullPathName() << "\n";
        return 1;
    }

    std::cout << detailFile.getFullPathName() << "\n";
    return 0;
}
