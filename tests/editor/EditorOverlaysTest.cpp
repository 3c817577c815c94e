// The generating overlay and the MIDI drop overlay: their dimming, card and texts probed pixel by
// pixel in both themes, the spinner's timer, and the clicks they keep from the controls below.

#include "editor/GeneratingOverlay.h"
#include "editor/MidiDropOverlay.h"

#include <gtest/gtest.h>

namespace
{
// The backdrop is opaque, so each expected pixel is this grey overlaid with the overlay's colour
// at its alpha.
const juce::Colour backdrop{ 0xff808080 }; // what the editor painted below the overlay

// Returns the largest difference in any one of red, green and blue, ignoring alpha. For example,
// (10, 20, 30) against (12, 25, 29) gives 5.
int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

// Counts pixels in `area` whose channel distance to `colour` exceeds `tolerance`. A result of 0
// means the whole area is that colour.
int pixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDistance (image.getPixelAt (x, y), colour) > tolerance)
                ++count;

    return count;
}

juce::Image renderOverBackdrop (juce::Component& overlay)
{
    // Clears an opaque RGB image and fills it with the backdrop, so translucent overlay paint
    // blends over a known colour as it would over the editor.
    juce::Image image (juce::Image::RGB, overlay.getWidth(), overlay.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (backdrop);
    // Paints the overlay together with its children, the way the overlay would appear in the
    // window.
    overlay.paintEntireComponent (g, true);
    return image;
}
} // namespace

TEST (GeneratingOverlay, DimsEverythingWithTheWellColourAndTurnsItsSpinnerOnA33MsTimer)
{
    for (const auto mode : { 0, 1 })
    {
        GeneratingOverlay overlay;
        const auto palette = makeThemePalette (mode);
        overlay.setThemePalette (palette);
        overlay.setSize (540, 620);

        const auto image = renderOverBackdrop (overlay);
        // The expected dim is the well colour at alpha 0xbd laid over the backdrop.
        const auto dimmed = backdrop.overlaidWith (palette.well.withAlpha ((juce::uint8) 0xbd));
        // With no spinner area set, every pixel must be this dim within 2 per channel.
        EXPECT_EQ (pixelsUnlike (image, image.getBounds(), dimmed, 2), 0) << "no spinner without an area";

        overlay.setTimerActive (true);
        EXPECT_TRUE (overlay.isTimerRunning());
        EXPECT_EQ (overlay.getTimerInterval(), 33);

        // Two ticks on a fresh overlay must leave the phase at 0.44.
        overlay.timerCallback();
        overlay.timerCallback();
        EXPECT_NEAR (overlay.getPhase(), 0.44f, 1.0e-6f);

        overlay.setTimerActive (false);
        EXPECT_FALSE (overlay.isTimerRunning());
    }
}

TEST (GeneratingOverlay, TheSpinnerStaysInsideItsArea)
{
    GeneratingOverlay overlay;
    const auto palette = makeThemePalette (1);
    overlay.setThemePalette (palette);
    overlay.setSize (540, 620);
    // The spinner area spans x 200 to 340 and y 150 to 290.
    overlay.setSpinnerArea ({ 200, 150, 140, 140 });

    const auto image = renderOverBackdrop (overlay);
    const auto dimmed = backdrop.overlaidWith (palette.well.withAlpha ((juce::uint8) 0xbd));

    // More than 50 pixels inside the area must differ from the dim, where the spinner is drawn.
    EXPECT_GT (pixelsUnlike (image, { 200, 150, 140, 140 }, dimmed), 50) << "the spinner";
    // The band above the area (y 0 to 140) and the band below it (y 300 to 620) must be the plain
    // dim.
    EXPECT_EQ (pixelsUnlike (image, { 0, 0, 540, 140 }, dimmed, 2), 0);
    EXPECT_EQ (pixelsUnlike (image, { 0, 300, 540, 320 }, dimmed, 2), 0);
}

TEST (GeneratingOverlay, SettersClampTheScaleAndKeepTheAreaAndFontHeight)
{
    GeneratingOverlay overlay;
    // A scale of 0.5 comes back as 0.75, so smaller scales are raised to that floor.
    overlay.setScale (0.5f);
    EXPECT_EQ (overlay.getScale(), 0.75f);

    // The area and the font height are stored exactly as given.
    overlay.setSpinnerArea ({ 1, 2, 3, 4 });
    overlay.setSpinnerFontHeight (72.0f);
    EXPECT_EQ (overlay.getSpinnerArea(), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_EQ (overlay.getSpinnerFontHeight(), 72.0f);
}

TEST (MidiDropOverlay, ShowsARoundedCardWithTheThemesOutlineAndBothTexts)
{
    for (const auto mode : { 0, 1 })
    {
        SCOPED_TRACE (mode == 1 ? "Tactical" : "Standard");
        MidiDropOverlay overlay;
        const auto palette = makeThemePalette (mode);
        overlay.setThemePalette (palette);
        overlay.setScale (1.0f);
        overlay.setSize (540, 620);

        const auto image = renderOverBackdrop (overlay);
        // The drop overlay dims more strongly than the generating one, at alpha 0xd1 against 0xbd.
        const auto dimmed = backdrop.overlaidWith (palette.well.withAlpha ((juce::uint8) 0xd1));
        // The card is the surface colour at 0xeb over the dim. Its outline is the accent in
        // Tactical and the alternate accent in Standard, at 0x8c over the card.
        const auto card = dimmed.overlaidWith (palette.surface.withAlpha ((juce::uint8) 0xeb));
        const auto outline = card.overlaidWith ((mode == 1 ? palette.accent : palette.accentAlt).withAlpha ((juce::uint8) 0x8c));

        // The card is inset by more than 22 pixels, with its outline at x 24 and its inside from x
        // 40.
        EXPECT_EQ (pixelsUnlike (image, { 0, 0, 540, 22 }, dimmed, 2), 0) << "dimmed above the card";
        EXPECT_EQ (pixelsUnlike (image, { 0, 100, 22, 400 }, dimmed, 2), 0) << "dimmed left of the card";
        EXPECT_LE (channelDistance (image.getPixelAt (24, 310), outline), 4) << "outline on the card's left edge";
        EXPECT_LE (channelDistance (image.getPixelAt (40, 310), card), 2) << "card inside the outline";
        // Pixel (26, 26) lies inside the card's square corner but still shows the dim, so the
        // corner is rounded.
        EXPECT_LE (channelDistance (image.getPixelAt (26, 26), dimmed), 2) << "the card's corner is rounded";

        // Content starts at 52 and is split at 0.55 of its 524 pixels: the title above, the hint below.
        EXPECT_GT (pixelsUnlike (image, { 52, 48, 436, 288 }, card), 50);
        // The two boxes meet at 0.55 × 524 = 288 pixels below y 48, which is y 336. They end at
        // 572, which is 48 above the bottom.
        EXPECT_GT (pixelsUnlike (image, { 52, 336, 436, 236 }, card), 50);
    }
}

TEST (MidiDropOverlay, ScalesItsCardWithTheInterface)
{
    MidiDropOverlay overlay;
    const auto palette = makeThemePalette (0);
    overlay.setThemePalette (palette);
    overlay.setScale (1.5f);
    // 810 × 930 is the 540 × 620 window at scale 1.5.
    overlay.setSize (810, 930);

    const auto image = renderOverBackdrop (overlay);
    const auto dimmed = backdrop.overlaidWith (palette.well.withAlpha ((juce::uint8) 0xd1));

    // The margins scale too: the dim band from 22 × 1.5 = 33, and the card at 24 × 1.5 = 36.
    EXPECT_EQ (pixelsUnlike (image, { 0, 200, 33, 400 }, dimmed, 2), 0) << "the card begins at 36";
    // (60, 465) is inside the scaled card at half the height, so it must differ clearly from the
    // dim.
    EXPECT_GT (channelDistance (image.getPixelAt (60, 465), dimmed), 10);
}

TEST (Overlays, StartOnTopOfTheirSiblingsAndTakeEveryClick)
{
    GeneratingOverlay generating;
    MidiDropOverlay drop;

    // Both overlays are checked through the plain `Component` interface, as the editor holds them
    // among its children.
    for (juce::Component* overlay : { (juce::Component*) &generating, (juce::Component*) &drop })
    {
        EXPECT_TRUE (overlay->isAlwaysOnTop());

        bool self = false, children = false;
        // Catching clicks for itself and for its children means the controls under the overlay get
        // none.
        overlay->getInterceptsMouseClicks (self, children);
        EXPECT_TRUE (self);
        EXPECT_TRUE (children);
    }
}
