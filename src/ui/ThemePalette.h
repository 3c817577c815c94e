#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of one theme: the reading mode picks it (Standard: navy with amber and cyan;
    Tactical: olive with green and orange). A plain value: every view, the look-and-feel and every
    dialog keep their own copy, refreshed by their owner when the theme changes.
*/
struct ThemePalette
{
    juce::int32 mode = 0;               ///< 1 Tactical, 0 Standard
    juce::Colour background;            ///< Tactical screen fill, lower end of the surface gradient
    juce::Colour surface;               ///< upper end of the surface gradient, dialogs, popup menus
    juce::Colour well;                  ///< recessed boxes and displays
    juce::Colour frame;                 ///< outlines of display windows and textured panels
    juce::Colour text;                  ///< primary text
    juce::Colour textSecondary;         ///< secondary text and glyphs
    juce::Colour textMuted;             ///< disabled and hint text
    juce::Colour accent;                ///< active states, spinner arc, dot grid
    juce::Colour accentAlt;             ///< Standard selector text, slide switches
    juce::Colour waveform;              ///< the cue waveform
    juce::Colour rowAlt;                ///< alternate table rows, secondary dialog buttons
    juce::Colour primaryButton;         ///< confirm buttons in dialogs
    juce::Colour danger;                ///< warnings and recording states
    juce::Colour accentGlow;            ///< spinner glow, glowing text
    juce::Colour divider;               ///< separators and outlines
    juce::Colour highlight;             ///< faces of buttons that are on, highlighted menu item
    juce::Colour fieldBackground;       ///< faces of buttons that are off, combo and text boxes

    bool isTactical() const noexcept { return mode == 1; }
};

/** The palette of a reading mode: 1 gives Tactical, every other value Standard (mode 0). */
ThemePalette makeThemePalette (int mode);

/** The accent of the theme's highlights: the accent in Tactical, a fixed cyan in Standard. */
juce::Colour themeAccentColour (const ThemePalette& palette);

/** The Tactical accent, whatever theme is in force. */
juce::Colour tacticalAccentColour();

/** Text of the reading-mode selector: accent in Tactical, accentAlt in Standard. */
juce::Colour selectorTextColour (const ThemePalette& palette);

/** Near-black text on light backgrounds (luminance above 0.45), near-white on dark ones. */
juce::Colour contrastingTextColour (juce::Colour background);
