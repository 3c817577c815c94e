#include "ui/PluginDialogWindow.h"

#include "ui/DialogPlacement.h"
#include "ui/PluginDraggableDialogContent.h"

PluginDialogWindow::PluginDialogWindow (juce::Colour backgroundColour)
    : juce::DialogWindow ({}, backgroundColour, true, true, 1.0f)
{
}

void PluginDialogWindow::showContent (juce::Component* parent, PluginDraggableDialogContent* content, int width, int height, float s)
{
    // TODO: no title bar, not resizable, always on top; placeDialogBounds; enterModalState
    // (delete when dismissed). Until then the window only takes ownership of the content.
    juce::ignoreUnused (parent, width, height, s);
    setContentOwned (content, false);
}
