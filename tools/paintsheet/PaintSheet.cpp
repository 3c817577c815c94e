// Draws every paint helper in both themes onto one sheet, and the four textures magnified onto a
// second, so a person can look at them.
//
//     cuewright-paint-sheet <output folder> [scale [x y width height]]
//
// writes paint-helpers.png (Standard on the left, Tactical on the right) and textures.png; with a
// region (in sheet units, before scaling) also paint-helpers-region.png, that part of the sheet.

#include "ui/BusySpinner.h"
#include "ui/EmbeddedImages.h"
#include "ui/Logo.h"
#include "ui/PaintHelpers.h"
#include "ui/TextPaintHelpers.h"
#include "ui/UiFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Each theme's column is 560 units wide, and the sheet is two columns side by side, measured in
// unscaled units.
constexpr int columnWidth = 560;
constexpr int sheetHeight = 1180;

// Draws a muted 11 px caption, left aligned in a fixed 400 x 14 box, without ellipsis when the
// text is too long.
void caption (juce::Graphics& g, const ThemePalette& palette, int x, int y, const juce::String& text)
{
    g.setColour (palette.textMuted);
    g.setFont (juce::Font (makeUiFont (11.0f)));
    g.drawText (text, x, y, 400, 14, juce::Justification::centredLeft, false);
}

// Draws one theme's column with its top left at the origin. Mode 1 gets the Tactical caption, lamp
// and colours, and any other value gets the Standard ones. Each section sets its own y, so moving
// one section does not shift the ones below it.
void drawColumn (juce::Graphics& g, int mode)
{
    const auto palette = makeThemePalette (mode);
    // The scale handed to helpers that take one stays at 1, because scaling of the whole sheet
    // comes from the transform set in main.
    const auto s = 1.0f;
    const juce::Rectangle<float> window (0.0f, 0.0f, (float) columnWidth, (float) sheetHeight);

    // Backdrop, screen background and bezel are painted in that order, each over the one before.
    drawWindowBackdrop (g, window, mode);
    drawScreenBackground (g, window.toNearestInt(), palette);
    drawWindowBezel (g, window, mode);

    int y = 20;
    caption (g, palette, 24, y, mode == 1 ? "Tactical" : "Standard");
    // The well spans 200 to 364 across and 16 to 50 down, so both button faces (204 to 280 and 284
    // to 360) sit inside it.
    drawWellBox (g, { 200.0f, 16.0f, 164.0f, 34.0f }, palette);
    drawButtonFace (g, { 204.0f, 20.0f, 76.0f, 26.0f }, palette, true, false, false);
    drawButtonFace (g, { 284.0f, 20.0f, 76.0f, 26.0f }, palette, false, false, false);
    drawLogo (g, { 480, 14, 40, 40 }, themeAccentColour (palette));

    // The bar-number display: textured panel, lamp or tag, glowing number, golden rule.
    y = 62;
    const juce::Rectangle<float> display (24.0f, (float) y, 512.0f, 190.0f);
    drawTexturedPanel (g, display, palette);
    // Tactical gets a 54 x 14 box for the "[PLAY]" tag; Standard gets a 10 x 10 box, whose centre
    // becomes the LED's centre with a radius of 4.
    const juce::Rectangle<int> lamp (36, y + 12, mode == 1 ? 54 : 10, mode == 1 ? 14 : 10);

    if (mode == 1)
        drawGlowLine (g, lamp, "[PLAY]", palette.accent, true, true, s);
    else
        drawLed (g, lamp.getCentre().toFloat(), 4.0f * s, palette.accentAlt, true, true);

    drawGlowLine (g, { 100, y + 12, 80, 14 }, "[READY]", palette.accent, false, false, s);
    // The number's box spans the panel's full width from y+40 to y+140, and the text is centred in
    // it.
    drawGlowText (g, "128", { 24, y + 40, 512, 100 }, juce::Font (makeCjkFont (88.0f)).withExtraKerningFactor (0.075f), palette.accent, palette.accentGlow, juce::Justification::centred);
    // The rule at y+148 sits just below the number's box, which ends at y+140.
    drawGoldenRule (g, 30.0f, 500.0f, (float) (y + 148), palette);
    g.setColour (palette.textMuted);
    g.setFont (juce::Font (makeUiFont (12.0f)));
    g.drawText ("BAR 12   4/4   120.0 BPM", 30, y + 160, 500, 16, juce::Justification::centred, false);

    // The header with its slots.
    y = 266;
    const juce::Rectangle<float> header (24.0f, (float) y, 512.0f, 98.0f);
    drawHeaderPanel (g, header, mode);
    // The slots are drawn from these two rectangles first, and then the button faces are painted
    // over the same rectangles.
    const juce::Rectangle<int> clear (24 + 22, y + 40, 56, 36), reading (24 + 116, y + 44, 128, 28);
    drawHeaderSlots (g, header, palette, clear, reading);
    drawButtonFace (g, clear.toFloat(), palette, false, false, true);
    drawButtonFace (g, reading.toFloat(), palette, false, false, false);

    // This draws two 1-unit separators at x 112 and 296, running from y+8 to y+90 inside the
    // header.
    for (const auto x : { 88, 272 })
    {
        g.setColour (mode == 1 ? palette.divider.withAlpha ((juce::uint8) 0x59) : juce::Colours::black.withAlpha ((juce::uint8) 0x61));
        g.fillRect (24 + x, y + 8, 1, 82);
    }

    // Options panel with its two groups and the primary button.
    y = 376;
    const juce::Rectangle<float> options (24.0f, (float) y, 512.0f, 78.0f);
    drawScaledModePanel (g, options, mode, s);
    const juce::Rectangle<float> left (34.0f, (float) y + 8.0f, 150.0f, 62.0f), right (376.0f, (float) y + 8.0f, 150.0f, 62.0f);
    // The values 187 and 373 fall in the gaps between the left group (ending at 184) and the
    // button (197 to 363), and between the button and the right group (starting at 376).
    drawSplitPanels (g, options, palette, s, left, right, 187, 373, (float) y + 8.0f, (float) y + 70.0f);
    const juce::Rectangle<float> button (197.0f, (float) y + 8.0f, 166.0f, 62.0f);
    // The corner is computed once and shared by the shadow, well, fill and texture, so all four
    // outlines line up.
    const auto corner = primaryButtonCornerSize (button, s, mode == 1);
    // The order is shadow, then well, then the mode's solid fill, then the texture at the opacity
    // for that mode.
    drawPrimaryButtonShadow (g, button, s, true, corner);
    drawPrimaryButtonWell (g, button, s, true, corner, mode);
    g.setColour (mode == 1 ? juce::Colour (0xff326838) : juce::Colour (0xff223c48));
    g.fillRoundedRectangle (button, corner);
    drawRoundedTexture (g, button, corner, buttonFaceTextureImage (mode), mode == 1 ? 0.38f : 0.46f);

    // Waveform frame with the busy spinner.
    y = 466;
    const juce::Rectangle<float> waveform (24.0f, (float) y, 512.0f, 120.0f);
    drawDisplayWindow (g, waveform, palette);

    // Four spinners are drawn 120 apart, each in a 100 x 100 box. The fifth argument steps 58, 78,
    // 98, 118 and the sixth steps 0, 1.3, 2.6, 3.9.
    for (int i = 0; i < 4; ++i)
        drawBusySpinner (g, palette, { 60 + i * 120, y + 10, 100, 100 }, s, 58.0f + 20.0f * (float) i, (float) i * 1.3f);

    // Loose pieces: inset, riveted and mode panels; lamps; a disabled primary button; text block.
    y = 600;
    caption (g, palette, 24, y, "inset / riveted 20 / riveted 18 / riveted 0.1 / mode panel");
    drawInsetPanel (g, { 24.0f, (float) y + 18.0f, 80.0f, 50.0f }, 6.0f, mode);
    drawRivetedPanel (g, { 120.0f, (float) y + 18.0f, 20.0f, 20.0f }, 4.0f, 1.0f);
    drawRivetedPanel (g, { 150.0f, (float) y + 18.0f, 18.0f, 18.0f }, 4.0f, 1.0f);
    drawRivetedPanel (g, { 180.0f, (float) y + 18.0f, 10.0f, 10.0f }, 3.0f, 0.1f);
    drawModePanel (g, { 210.0f, (float) y + 18.0f, 100.0f, 50.0f }, 6.0f, mode, 1.0f);
    drawRivet (g, { 340.0f, (float) y + 40.0f }, 8.0f);

    y = 690;
    caption (g, palette, 24, y, "lamps: on+halo / on / off+halo / off; danger, accentAlt 0x6b, 0xffffc0c0, 0xffffe082");
    // The four colours follow the order given in the caption, and each one is drawn four ways
    // below.
    const juce::Colour lampColours[] = { palette.danger, palette.accentAlt.withAlpha ((juce::uint8) 0x6b), juce::Colour (0xffffc0c0), juce::Colour (0xffffe082) };

    // x = 40 + (c * 4 + v) * 30; for example, c = 1, v = 2 lands at 220. A v below 2 is "on" and
    // an even v adds the halo, matching the caption's order on+halo, on, off+halo, off.
    for (int c = 0; c < 4; ++c)
        for (int v = 0; v < 4; ++v)
            drawLed (g, { 40.0f + (float) (c * 4 + v) * 30.0f, (float) y + 34.0f }, 6.0f, lampColours[c], v < 2, v % 2 == 0);

    y = 740;
    caption (g, palette, 24, y, "primary button well and shadow: disabled / enabled at s = 0.75");
    const juce::Rectangle<float> small (60.0f, (float) y + 40.0f, 140.0f, 46.0f);
    // The disabled button at the left gets only its well and a field-coloured fill, with no
    // shadow.
    drawPrimaryButtonWell (g, small, 0.75f, false, primaryButtonCornerSize (small, 0.75f, mode == 1), mode);
    g.setColour (palette.fieldBackground);
    g.fillRoundedRectangle (small, primaryButtonCornerSize (small, 0.75f, mode == 1));
    // The enabled copy is shifted 220 right, covering x 280 to 420.
    const auto enabledSmall = small.translated (220.0f, 0.0f);
    drawPrimaryButtonShadow (g, enabledSmall, 0.75f, true, primaryButtonCornerSize (enabledSmall, 0.75f, mode == 1));
    drawPrimaryButtonWell (g, enabledSmall, 0.75f, true, primaryButtonCornerSize (enabledSmall, 0.75f, mode == 1), mode);
    // The fill still uses fieldBackground, which was set for the disabled button.
    g.fillRoundedRectangle (enabledSmall, primaryButtonCornerSize (enabledSmall, 0.75f, mode == 1));

    y = 830;
    caption (g, palette, 24, y, "button faces: off / on / highlighted / down");

    // The second argument is set for i of 1 and 3, the third for 3 only, and the fourth for 2
    // only, which gives the caption's off, on, highlighted and down.
    for (int i = 0; i < 4; ++i)
        drawButtonFace (g, { 24.0f + (float) i * 130.0f, (float) y + 20.0f, 110.0f, 30.0f }, palette, i == 1 || i == 3, i == 3, i == 2);

    y = 890;
    caption (g, palette, 24, y, "text block (s = 1 and 1.5), scanlines (opacity 0.3), dot grid");
    const juce::String block ("Drop a MIDI file exported from your project\n\nor record a pass from the project start");
    // The first block's box comes from textBlockBounds applied to a 260 x 80 area at s = 1; the
    // second is drawn in a fixed 512 x 60 box at s = 1.5.
    drawTextBlock (g, textBlockBounds ({ 24, y + 20, 260, 80 }, block, 1.0f), block, palette, 1.0f);
    drawTextBlock (g, { 24, y + 100, 512, 60 }, block, palette, 1.5f);
    drawScanlines (g, { 300.0f, (float) y + 20.0f, 100.0f, 60.0f }, 0.3f);
    drawDotGrid (g, { 420.0f, (float) y + 20.0f, 110.0f, 60.0f }, palette);

    y = 1060;
    caption (g, palette, 24, y, "logo: natural size (124) and 40");
    // The 200 x 124 box gives the logo its natural height of 124.
    drawLogo (g, { 180, y - 10, 200, 124 }, themeAccentColour (palette));
    drawLogo (g, { 420, y + 20, 40, 40 }, palette.textSecondary);
}

// Width: two 512 columns plus margins, 2 * 512 + 30 = 1054. Height: 10 + 384 for the tiled panels
// + 10 + two button rows of 266 = 936.
juce::Image texturesSheet()
{
    constexpr int zoom = 3;
    juce::Image sheet (juce::Image::ARGB, 2 * 512 + 30, 10 + 128 * zoom + 10 + 2 * (256 + 10), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::black);
    // Low resampling quality keeps magnified texels as sharp blocks, so that individual pixels can
    // be inspected.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    // The panel textures tiled 2 x 2, magnified three times.
    int x = 10;

    // Each 128 px texture is drawn as 2 x 2 tiles of 128 * 3 / 2 = 192 px each, giving a 384 px
    // block that shows where the tile edges meet.
    for (const auto id : { EmbeddedImageId::panelStandard, EmbeddedImageId::panelTactical })
    {
        const auto image = getEmbeddedImage (id);

        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 2; ++tx)
                g.drawImage (image, x + tx * 128 * zoom / 2, 10 + ty * 128 * zoom / 2, 128 * zoom / 2, 128 * zoom / 2, 0, 0, 128, 128);

        // The second panel texture starts 522 further right, which is one 512 column plus a 10
        // gap.
        x += 512 + 10;
    }

    // The button-face textures at 1:1 and a 128 x 64 corner of each magnified.
    int y = 10 + 128 * zoom + 10;

    for (const auto id : { EmbeddedImageId::buttonFaceStandard, EmbeddedImageId::buttonFaceTactical })
    {
        const auto image = getEmbeddedImage (id);
        g.drawImageAt (image, 10, y);
        // The top-left 128 x 64 of the texture is drawn four times larger, as 512 x 256, in the
        // right column; each button row then advances 266.
        g.drawImage (image, 10 + 512 + 10, y, 128 * 4, 64 * 4, 0, 0, 128, 64);
        y += 256 + 10;
    }

    return sheet;
}

// The file is deleted first so that the stream does not append to an old one. The result is false
// if the stream cannot open or the PNG cannot be encoded.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: cuewright-paint-sheet <output folder> [scale]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // Scale has a floor of 0.25; atof returns 0 for a non-number, which then becomes 0.25.
    const auto scale = argc > 2 ? juce::jmax (0.25f, (float) std::atof (argv[2])) : 1.0f;
    folder.createDirectory();

    // The pixel size scales with the sheet; for example, a scale of 2 gives 2240 x 2360.
    juce::Image sheet (juce::Image::ARGB, juce::roundToInt (2 * columnWidth * scale), juce::roundToInt (sheetHeight * scale), true);
    {
        juce::Graphics g (sheet);
        // Drawing below is done in sheet units, and this transform maps those units to pixels.
        g.addTransform (juce::AffineTransform::scale (scale));

        for (const auto mode : { 0, 1 })
        {
            // The saved state restores origin and clip after each column, so the second column's
            // offset is not added on top of the first.
            juce::Graphics::ScopedSaveState saved (g);
            // The origin is set in sheet units under the scale, so column 1 starts at 560 * scale
            // pixels.
            g.setOrigin (mode * columnWidth, 0);
            // Clipping keeps each column's backdrop and bezel inside its own 560 x 1180 area.
            g.reduceClipRegion (0, 0, columnWidth, sheetHeight);
            drawColumn (g, mode);
        }
    }

    // Because && short-circuits, textures.png is not written if paint-helpers.png fails.
    auto ok = writePng (sheet, folder.getChildFile ("paint-helpers.png")) && writePng (texturesSheet(), folder.getChildFile ("textures.png"));

    // A region needs all four numbers after the scale, which is why argv[3] to argv[6] must be
    // present.
    if (argc > 6)
    {
        // The region is given in sheet units, scaled to pixels, widened to whole pixels and
        // clipped to the sheet. For example, 10 10 100 50 at scale 2 becomes 20 20 200 100; a
        // region fully off the sheet ends up empty and the result fails.
        const auto region = juce::Rectangle<int> (std::atoi (argv[3]), std::atoi (argv[4]), std::atoi (argv[5]), std::atoi (argv[6]))
                                .toFloat()
                                .transformedBy (juce::AffineTransform::scale (scale))
                                .getSmallestIntegerContainer()
                                .getIntersection (sheet.getBounds());
        ok = ok && ! region.isEmpty() && writePng (sheet.getClippedImage (region), folder.getChildFile ("paint-helpers-region.png"));
    }
    // The folder is printed even when a write failed; the exit code alone carries success or
    // failure.
    std::cout << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
