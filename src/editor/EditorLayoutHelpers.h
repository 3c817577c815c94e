#pragma once

#include "engine/WorkflowState.h"
#include "support/JuceCompat.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The editor's layout helpers. Design values are multiplied by the interface scale s (window
    height / 620) and rounded half away from zero; on the 512 x 98 header grid of a rectangle H,
    gx (v) = round (H.width / 512 * v) and gy (v) = round (H.height / 98 * v) round halves to even.
    Message thread only. */

/** r (v): a design value at scale s, the product in single precision, rounded half away from zero. */
int scaledDesignValue (float value, float s);

/** gx (v) and gy (v) on the 512 x 98 header grid of a rectangle (halves to the even neighbour). */
int headerGridX (juce::Rectangle<int> header, float value);
int headerGridY (juce::Rectangle<int> header, float value);

/** The width of a custom-bar switch of a height: 22 / 46 of it in Tactical (mode 1), 34 / 62 in
    Standard. */
int switchWidthFor (int height, int mode);

/** Bounds of a header control in its column: 36 x 63 units upright (orientation 1), else 68 x 36,
    centred in the column and in the band from y 26, 64 high. */
juce::Rectangle<int> headerControlBounds (juce::Rectangle<int> header, int columnX, int columnWidth, int orientation);

/** A caption over a header control: at least 52 units wide, centred on the control, y 8, 14 high. */
void placeHeaderCaption (juce::Component& caption, juce::Rectangle<int> header, juce::Rectangle<int> control);

/** The horizontal layout of a bar-number row: prefix label, number box, suffix label. */
struct WorkRowLayout
{
    int prefixX = 0, prefixWidth = 0;
    int numberX = 0, numberWidth = 0;
    int suffixX = 0, suffixWidth = 0;
};

/** The row from x at scale s (prefix, 1 unit, a 60-unit number box, 2 units, the suffix). */
WorkRowLayout workRowLayout (int x, float s);

/** Width of a row, with room for the suffix reserved in both languages. */
int workRowWidth (float s);

/** English: the width of the prefix text plus 1 unit; Chinese: 14 units. */
int workRowPrefixWidth (float s);

/** 0 in English, 26 units in Chinese. */
int workRowSuffixWidth (float s);

/** Width of the text on one line, without width limit, in makeDisplayFont (fontHeight). */
float measureDisplayTextWidth (const juce::String& text, float fontHeight);

/** Height of the text's bounding box on one line in makeDisplayFont (fontHeight). */
float measureDisplayTextHeight (const juce::String& text, float fontHeight);

/** The big bar-number font: makeCjkFont (height) with an extra kerning factor of 0.075. */
juce::Font makeDisplayFont (float height);

/** Text without notification; the justification and makeUiFont (fontHeight) (not scaled), each
    set only when different. */
void configureLabel (juce::Label& label, const juce::String& text, float fontHeight, juce::Justification justification);

/** Lets a bar-number slider choose the bars 1 ... lastBar (taken as at least 1) in steps of one.
    JUCE's ranges must be wider than one value (a range of 1 ... 1 asserts in a debug build, and
    accessibility clients reject it), so while bar 1 is the only choice the range is 1 ... 2 with 1
    as its only legal value: typing or stepping to 2 snaps back to 1. */
void setBarSliderRange (juce::Slider& slider, int lastBar);

/** The last bar setBarSliderRange let the slider choose (1 for a slider it never set up). */
int lastSelectableBar (const juce::Slider& slider);

/** "Ready" when not busy and the state is Recorded or Ready; otherwise "Not Ready". */
juce::String readinessText (WorkflowState state, bool busy);
