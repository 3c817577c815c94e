#include "ui/PluginDraggableDialogContent.h"

#include "ui/DialogPlacement.h"

PluginDraggableDialogContent::PluginDraggableDialogContent() = default;

PluginDraggableDialogContent::~PluginDraggableDialogContent()
{
    // The children of the derived content are gone by now; the content itself lets go of the look
    // before the look is destroyed.
    setLookAndFeel (nullptr);
}

void PluginDraggableDialogContent::applyDialogLook (const ThemePalette& palette)
{
    dialogLook.applyPalette (palette);
    setLookAndFeel (&dialogLook);
}

void PluginDraggableDialogContent::mouseDown (const juce::MouseEvent& event)
{
    if (! hitTestOutsideChildren (*this, event.getPosition()))
        return;

    if (auto* window = getTopLevelComponent())
    {
        dragging = true;
        dragger.startDraggingComponent (window, event.getEventRelativeTo (window));
    }
}

void PluginDraggableDialogContent::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging)
        return;

    if (auto* window = getTopLevelComponent())
        dragger.dragComponent (window, event.getEventRelativeTo (window), nullptr);
}

void PluginDraggableDialogContent::mouseUp (const juce::MouseEvent& event)
{
    juce::ignoreUnused (event);
    dragging = false;
}
