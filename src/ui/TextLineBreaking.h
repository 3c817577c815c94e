#pragma once

#include <juce_graphics/juce_graphics.h>

/** Line breaking for the interface's texts in both languages. JUCE 7 breaks lines only at spaces,
    so a Chinese sentence (which has none) is kept whole: it moves to the next line as one block, or
    is squeezed onto one line and cut with an ellipsis. Here a line may also break between two
    Chinese characters and between Chinese and Latin text, as Chinese typesetting does, but never
    before closing punctuation (，。、；：？！ and the like) nor after opening punctuation; a word
    wider than the line is broken between its characters. Explicit line breaks are kept. Any
    thread; the font's measurements are JUCE's. */
namespace TextLineBreaking
{
/** True for characters that Chinese typesetting sets as separate units (CJK ideographs, kana and
    the full-width forms and punctuation). */
bool isCjk (juce::juce_wchar c) noexcept;

/** True when the text holds at least one such character. */
bool containsCjk (const juce::String& text);

/** The lines of `text` in `font` for a line `width` wide (spaces at the break points dropped). */
juce::StringArray breakIntoLines (const juce::String& text, const juce::Font& font, float width);

/** The same lines joined with line feeds, ready for a text editor or a layout that then breaks
    only where the feeds are. */
juce::String withLineBreaks (const juce::String& text, const juce::Font& font, float width);

/** Draws the text into the area in the graphics context's font as JUCE's drawFittedText does, but
    broken by the rules above when it holds Chinese: at most `maximumLines` lines (at least one),
    the last one cut with an ellipsis when the text needs more. Texts without Chinese go to
    drawFittedText unchanged. */
void drawFittedText (juce::Graphics& g,
                     const juce::String& text,
                     juce::Rectangle<int> area,
                     juce::Justification justification,
                     int maximumLines,
                     float minimumHorizontalScale = 0.0f);
} // namespace TextLineBreaking
