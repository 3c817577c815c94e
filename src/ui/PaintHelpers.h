#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The shared drawing vocabulary of the interface: stateless helpers that draw panels, frames,
    wells, lamps and button faces with a ThemePalette and the interface scale factor s. An empty
    rectangle draws nothing. `mode` is a reading-mode value: 1 Tactical, anything else Standard.
    Message thread only, inside paint or layout calls.

    The editor header is a grid of 512 x 98 units with five columns (x, width): (16, 68),
    (92, 176), (276, 68), (352, 68), (428, 68); its controls sit in the band from y 26, 64 high.
*/

//==============================================================================
// Panels

/** A recessed panel edge: three rounded outlines; the interior is not filled. */
void drawInsetPanel (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, int mode);

/** drawInsetPanel in the Tactical style plus four rivets (none when the panel is too small). */
void drawRivetedPanel (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, float rivetScale);

/** One brass rivet. */
void drawRivet (juce::Graphics& g, juce::Point<float> centre, float radius);

/** Riveted panel in Tactical, inset panel in Standard. */
void drawModePanel (juce::Graphics& g, juce::Rectangle<float> rect, float cornerSize, int mode, float rivetScale);

/** drawModePanel with corner 8 and rivet scale min (height / 98, width / 512). */
void drawHeaderPanel (juce::Graphics& g, juce::Rectangle<float> rect, int mode);

/** drawModePanel with corner 8m and rivet scale m, m = max (s, 0.75) x clamp (height / 98, 0.85, 1.15). */
void drawScaledModePanel (juce::Graphics& g, juce::Rectangle<float> rect, int mode, float s);

/** A recessed box in the well colour. */
void drawWellBox (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette);

//==============================================================================
// Window frame and backdrop

/** Brushed-steel ring between the two rounded rectangles (the Standard window frame). */
void drawSteelBezel (juce::Graphics& g, juce::Rectangle<float> outer, juce::Rectangle<float> inner, float outerCorner, float innerCorner);

/** Matte dithered ring between the two rounded rectangles (the Tactical window frame). */
void drawTacticalBezel (juce::Graphics& g, juce::Rectangle<float> outer, juce::Rectangle<float> inner, float outerCorner, float innerCorner);

/** The window frame ring (12 pixels wide) and its top highlight. */
void drawWindowBezel (juce::Graphics& g, juce::Rectangle<float> bounds, int mode);

/** Drop shadow and base fill of the window body. */
void drawWindowBackdrop (juce::Graphics& g, juce::Rectangle<float> bounds, int mode);

/** Vertical gradient from the surface to the background colour. */
void fillSurfaceGradient (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette);

/** The screen area inside the 12-pixel frame. */
void drawScreenBackground (juce::Graphics& g, juce::Rectangle<int> bounds, const ThemePalette& palette);

//==============================================================================
// Editor panels

/** The recessed wells of the editor header; a column whose control bounds are given (positive
    size) gets a well around the control instead of the column well. */
void drawHeaderSlots (juce::Graphics& g,
                      juce::Rectangle<float> header,
                      const ThemePalette& palette,
                      juce::Rectangle<int> firstColumnControl,
                      juce::Rectangle<int> secondColumnControl);

/** A small textured display window (the waveform frame). */
void drawDisplayWindow (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette);

/** A large framed panel with a textured inner well (the bar-number display). */
void drawTexturedPanel (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette);

/** The whole pixels of the rectangle that drawTexturedPanel covers with opaque colour (the core of
    its inner well): what lies below them cannot show through, so painting there first may be
    skipped. Empty for a panel too small to have one. */
juce::Rectangle<int> texturedPanelOpaqueArea (juce::Rectangle<float> rect);

/** Black 1-pixel rows every 3 pixels at the opacity (clamped to 0..1). */
void drawScanlines (juce::Graphics& g, juce::Rectangle<float> rect, float opacity);

/** Faint accent dots every 6 pixels. */
void drawDotGrid (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette);

/** Two themed panels and two vertical rules (the rules only when bottom > top + 1). */
void drawSplitPanels (juce::Graphics& g,
                      juce::Rectangle<float> area,
                      const ThemePalette& palette,
                      float s,
                      juce::Rectangle<float> firstPanel,
                      juce::Rectangle<float> secondPanel,
                      int firstRuleX,
                      int secondRuleX,
                      float ruleTop,
                      float ruleBottom);

//==============================================================================
// Primary button backdrop

/** The soft coloured halo behind the primary button (20 layers). */
void drawPrimaryButtonWell (juce::Graphics& g, juce::Rectangle<float> rect, float s, bool enabled, float cornerSize, int mode);

/** The drop shadow under the primary button; nothing when not enabled. */
void drawPrimaryButtonShadow (juce::Graphics& g, juce::Rectangle<float> rect, float s, bool enabled, float cornerSize);

/** Corner size of the primary button's halo and shadow. */
float primaryButtonCornerSize (juce::Rectangle<float> rect, float s, bool tactical);

//==============================================================================
// Small marks and faces

/** A round indicator lamp; an off lamp is dimmed to alpha 0x2e. */
void drawLed (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool on, bool halo);

/** A short centred horizontal rule (width / golden ratio) in the selector colour. */
void drawGoldenRule (juce::Graphics& g, float rowX, float rowWidth, float y, const ThemePalette& palette);

/** The rounded face of a button, toggle or combo box. */
void drawButtonFace (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette, bool on, bool down, bool highlighted);
