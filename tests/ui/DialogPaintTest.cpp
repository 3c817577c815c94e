// What the dialog helpers paint and colour, probed pixel by pixel in an image (no display needed).

#include "ui/DialogHelpers.h"

#include <gtest/gtest.h>

namespace
{
    juce::Image paintPanel (const ThemePalette& palette, float s)
    {
        juce::Image image (juce::Image::ARGB, 200, 120, true);
        juce::Graphics g (image);
        drawDialogPanel (g, { 10.0f, 10.0f, 180.0f, 90.0f }, palette, s);
        return image;
    }
} // namespace

TEST (DialogPaint, ThePanelIsTheSurfaceWithADividerOutlineAndAShadowBelowIt)
{
    for (const auto mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        const auto palette = makeThemePalette (mode);
        const auto image = paintPanel (palette, 1.0f);

        EXPECT_EQ (image.getPixelAt (100, 55).getARGB(), palette.surface.getARGB());

        // The outline runs half a pixel inside the top edge, in the divider colour over the surface.
        const auto outline = image.getPixelAt (100, 10);
        const auto expected = palette.surface.overlaidWith (palette.divider.withAlpha ((juce::uint8) 0xd9));
        EXPECT_NEAR (outline.getRed(), expected.getRed(), 3);
        EXPECT_NEAR (outline.getGreen(), expected.getGreen(), 3);
        EXPECT_NEAR (outline.getBlue(), expected.getBlue(), 3);

        // The shadow shows 3 pixels under the panel, translucent black; nothing above or beside it.
        const auto shadow = image.getPixelAt (100, 101);
        EXPECT_EQ (shadow.getRed(), 0);
        EXPECT_NEAR (shadow.getAlpha(), 0x57, 2);
        EXPECT_EQ (image.getPixelAt (100, 105).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (100, 5).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (5, 55).getAlpha(), 0);

        // Rounded corners: the very corner of the bounds stays clear.
        EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
    }
}

TEST (DialogPaint, PrimaryButtonsTakeThePrimaryColourAndSecondaryOnesTheRowColour)
{
    const auto palette = makeThemePalette (0);
    juce::TextButton primary, secondary;
    styleDialogButton (primary, palette, true);
    styleDialogButton (secondary, palette, false);

    EXPECT_EQ (primary.findColour (juce::TextButton::buttonColourId), palette.primaryButton);
    EXPECT_EQ (primary.findColour (juce::TextButton::textColourOffId).getARGB(), 0xf0ffffffu);
    EXPECT_EQ (primary.findColour (juce::TextButton::textColourOnId).getARGB(), 0xffffffffu);

    // Each channel moves 8 % of the way to white, cut toward zero; alpha kept.
    const auto base = palette.primaryButton;
    const auto on = primary.findColour (juce::TextButton::buttonOnColourId);
    EXPECT_EQ (on.getRed(), (juce::uint8) (255 - (255 - base.getRed()) * 0.9259259f));
    EXPECT_EQ (on.getGreen(), (juce::uint8) (255 - (255 - base.getGreen()) * 0.9259259f));
    EXPECT_EQ (on.getBlue(), (juce::uint8) (255 - (255 - base.getBlue()) * 0.9259259f));
    EXPECT_EQ (on.getAlpha(), base.getAlpha());

    EXPECT_EQ (secondary.findColour (juce::TextButton::buttonColourId), palette.rowAlt);
    EXPECT_EQ (secondary.findColour (juce::TextButton::buttonOnColourId), palette.highlight);
    EXPECT_EQ (secondary.findColour (juce::TextButton::textColourOffId), palette.text);
    EXPECT_EQ (secondary.findColour (juce::TextButton::textColourOnId), palette.text);
}

TEST (DialogPaint, TheMessageEditorIsReadOnlyTransparentAndInTheSecondaryTextColour)
{
    const auto palette = makeThemePalette (1);
    juce::TextEditor editor;
    setupMessageEditor (editor, palette, 0.75f);

    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_FALSE (editor.isCaretVisible());
    EXPECT_FALSE (editor.areScrollbarsShown());
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId).getARGB(), 0u);
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId).getARGB(), 0u);
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), 0u);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), palette.textSecondary);
    EXPECT_NEAR (editor.getFont().getHeight(), 12.5f, 0.01f);
}
