#pragma once

#include "ui/ThemePalette.h"
#include "ui/UiFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The small glyphs drawn on buttons: loudspeaker, trash can, interface language. Message thread. */

/** The loudspeaker on a 28 x 28 grid inside the rectangle; two sound waves, or a strike when muted. */
void drawMuteGlyph (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour, bool muted);

/** The trash can in a fixed 14.04-pixel box centred in the rectangle (does not scale). */
void drawTrashGlyph (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour);

/** "中" above left and "EN" below right of a slash; the current interface language in accent. */
void drawLanguageGlyph (juce::Graphics& g, juce::Rectangle<float> rect, const ThemePalette& palette, float unit, bool highlighted);

/** The text on one line with the centre of its glyph bounding box on the point. */
void drawTextCentredAt (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Colour colour, juce::Point<float> point);

/** The "+" (plus) or "-" of a stepper button as two crisp bars, centred in the rectangle; the arms
    grow with the button and never shrink below a size the eye can tell apart. Drawn as shapes, not
    text: a one-character text would be narrowed to an ellipsis on a small button. */
void drawStepperGlyph (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour, bool plus);

/** A tick mark stroked into the middle of the rectangle, sized by its smaller side (the popup menu's
    check mark: a shape, so it never depends on which face holds a tick character). */
void drawTickMark (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour);

/** A filled triangle of the given height, pointing down (open) or left (closed), its box starting at
    the left edge of the rectangle and centred vertically in it. Returns the box's width. */
float drawIndicatorArrow (juce::Graphics& g, juce::Rectangle<float> rect, float size, bool pointingDown, juce::Colour colour);
