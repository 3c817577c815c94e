#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The artwork of button faces, drawn with vector paths and gradients into the rectangle given
    (nothing cached). Called by CuewrightLookAndFeel::drawButtonBackground and drawToggleButton.
    Message thread only. */

/** The large primary button: outer recess (Standard), textured face, lamp ring in two halves and
    the state overlay; the face sinks by 0.75u while pressed and enabled (u = height / 62). */
void drawPrimaryFace (juce::Graphics& g, juce::Rectangle<float> rect, bool enabled, bool down, bool highlighted, bool tactical);

/** The Standard face texture and its fixed (deterministic) speckle, clipped to the rounded rect. */
void drawStandardFaceTexture (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize);

/** The Tactical face texture and its green tint, clipped to the rounded rect. */
void drawTacticalFaceTexture (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize);

/** The recessed body of Standard square buttons, combo boxes and inc/dec buttons (no groove) and
    of slide switches in both themes (with groove); u = height / 28. */
void drawRecessBody (juce::Graphics& g, juce::Rectangle<float> rect, bool groove);

/** The raised keycap inside a recessed body; with groove, the centre groove of a slide switch. */
void drawKeycap (juce::Graphics& g, juce::Rectangle<float> rect, float unit, bool groove);

/** A horizontal highlight line dy below the top, between the rounded corners, clipped to them. */
void drawClippedHighlightLine (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, float yOffset, float thickness, juce::Colour colour);

/** Clips to the top or bottom half of the rounded rectangle. The caller saves the graphics state
    before and restores it after its stroke. */
void clipToHalf (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, bool topHalf);

/** The checkbox: a button face (on when ticked) and, when ticked, an accent tick. The palette is
    the look-and-feel's. */
void drawCheckbox (juce::Graphics& g, juce::Rectangle<float> rect, bool ticked, bool down, bool highlighted, const ThemePalette& palette);
