#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/*  What the two header indicators (announcement language, voice pack) share: their popup menu as
    plain data, and their painting. Message thread only.
*/

/** One item of an indicator's popup menu. */
struct IndicatorMenuItem
{
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    int resultId = 0; ///< what the menu returns when the item is chosen (from 1; 0 is a dismissal)

    bool operator== (const IndicatorMenuItem& other) const
    {
        return text == other.text && enabled == other.enabled && ticked == other.ticked && resultId == other.resultId;
    }
};

/** A popup menu holding the items in order. */
juce::PopupMenu makeIndicatorMenu (const std::vector<IndicatorMenuItem>& items);

/** Paints an indicator into (0, 0, width, height), left to right from x = 0: "[", tag, " ", arrow,
    "]" when bracketed, else tag, " ", arrow. The arrow is a filled triangle pointing down while
    the menu is open and left otherwise, 0.58 of the font's height (at least 4 pixels). Each piece
    is drawn centred-left into what is left of the width without ellipsis, so a narrow indicator
    cuts pieces off at the right; nothing is drawn for an empty size. */
void paintHeaderIndicator (juce::Graphics& g, int width, int height, const juce::String& tag, bool bracketed, bool menuOpen, const juce::Font& font, juce::Colour colour);
