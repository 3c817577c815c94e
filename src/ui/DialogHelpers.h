#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The drawing and layout shared by every dialog content (DialogUnits.h gives the units).
    Message thread only. */

/** The rounded dialog body: a soft shadow, the surface fill and a divider outline. */
void drawDialogPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const ThemePalette& palette, float s);

/** The title, semibold, fitted on one line into (M, M, width - 2M, T). */
void drawDialogTitle (juce::Graphics& g, juce::Rectangle<float> bounds, const ThemePalette& palette, float s, const juce::String& title);

/** The button colours: primary (confirm) or secondary. */
void styleDialogButton (juce::TextButton& button, const ThemePalette& palette, bool primary);

/** Read-only, word-wrapped, transparent message editor in textSecondary. */
void setupMessageEditor (juce::TextEditor& editor, const ThemePalette& palette, float s);

/** Places the message editor below the title and above the buttons; enables its scroll bars when
    the message does not fit the area. */
void layoutMessageEditor (juce::TextEditor& editor, juce::Rectangle<int> area, float s, const juce::String& message);

/** Sets the editor's text with line breaks between Chinese characters for the editor's text width
    (the editor itself breaks only at spaces); other texts are set as they are. */
void setTextBrokenForEditor (juce::TextEditor& editor, const juce::String& text, bool scrollbarShown);

/** Two buttons of equal width at the bottom of the area, the given gap apart. */
void layoutDialogButtonPair (juce::Rectangle<int> area, float s, juce::Button& left, juce::Button& right);

/** Height in pixels of the text word-wrapped to the width (0 for an empty text or a width below 1). */
int measureWrappedTextHeight (const juce::String& text, float fontHeight, int width);

/** Height of a message or confirm dialog for the message (164 at s = 1 for a one-line message). */
int dialogMessageHeight (float s, const juce::String& message);
