#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginDraggableDialogContent;

/** The window of every dialog: a small, borderless, always-on-top desktop window that holds one
    content component, is placed over the editor, runs modally without blocking the caller and
    deletes itself when its modal state ends. Overrides nothing of juce::DialogWindow.
    Message thread only.
*/
class PluginDialogWindow : public juce::DialogWindow
{
public:
    /** Empty title, the palette's surface colour, Escape bound to the close button, added to the
        desktop at scale 1.0. */
    explicit PluginDialogWindow (juce::Colour backgroundColour);

    /** Takes ownership of the content, sizes and places the window over the parent
        (placeDialogBounds) and enters the modal state (delete when dismissed); returns at once. */
    void showContent (juce::Component* parent, PluginDraggableDialogContent* content, int width, int height, float s);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginDialogWindow)
};
