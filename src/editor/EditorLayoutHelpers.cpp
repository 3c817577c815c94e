#include "editor/EditorLayoutHelpers.h"

#include "ui/UiFonts.h"

// TODO: still to be implemented; each stub does nothing.

juce::Rectangle<int> headerControlBounds (juce::Rectangle<int> header, int columnX, int columnWidth, int orientation)
{
    juce::ignoreUnused (header, columnX, columnWidth, orientation);
    return {};
}

void placeHeaderCaption (juce::Component& caption, juce::Rectangle<int> header, juce::Rectangle<int> control)
{
    juce::ignoreUnused (caption, header, control);
}

WorkRowLayout workRowLayout (int x, float s)
{
    juce::ignoreUnused (x, s);
    return {};
}

int workRowWidth (float s)
{
    juce::ignoreUnused (s);
    return 0;
}

int workRowPrefixWidth (float s)
{
    juce::ignoreUnused (s);
    return 0;
}

int workRowSuffixWidth (float s)
{
    juce::ignoreUnused (s);
    return 0;
}

float measureDisplayTextWidth (const juce::String& text, float fontHeight)
{
    juce::ignoreUnused (text, fontHeight);
    return 0.0f;
}

float measureDisplayTextHeight (const juce::String& text, float fontHeight)
{
    juce::ignoreUnused (text, fontHeight);
    return 0.0f;
}

juce::Font makeDisplayFont (float height)
{
    juce::ignoreUnused (height);
    return {};
}

void configureLabel (juce::Label& label, const juce::String& text, float fontHeight, juce::Justification justification)
{
    juce::ignoreUnused (label, text, fontHeight, justification);
}

juce::String readinessText (WorkflowState state, bool busy)
{
    juce::ignoreUnused (state, busy);
    return {};
}
