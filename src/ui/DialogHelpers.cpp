#include "ui/DialogHelpers.h"

// TODO: still to be implemented; each stub does nothing.

void drawDialogPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const ThemePalette& palette, float s)
{
    juce::ignoreUnused (g, bounds, palette, s);
}

void drawDialogTitle (juce::Graphics& g, juce::Rectangle<float> bounds, const ThemePalette& palette, float s, const juce::String& title)
{
    juce::ignoreUnused (g, bounds, palette, s, title);
}

void styleDialogButton (juce::TextButton& button, const ThemePalette& palette, bool primary)
{
    juce::ignoreUnused (button, palette, primary);
}

void setupMessageEditor (juce::TextEditor& editor, const ThemePalette& palette, float s)
{
    juce::ignoreUnused (editor, palette, s);
}

void layoutMessageEditor (juce::TextEditor& editor, juce::Rectangle<int> area, float s, const juce::String& message)
{
    juce::ignoreUnused (editor, area, s, message);
}

void layoutDialogButtonPair (juce::Rectangle<int> area, float s, juce::Button& left, juce::Button& right)
{
    juce::ignoreUnused (area, s, left, right);
}

int measureWrappedTextHeight (const juce::String& text, float fontHeight, int width)
{
    juce::ignoreUnused (text, fontHeight, width);
    return 0;
}

int dialogMessageHeight (float s, const juce::String& message)
{
    juce::ignoreUnused (s, message);
    return 0;
}
