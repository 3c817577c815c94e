#include "ui/PluginDraggableDialogContent.h"

#include "ui/DialogPlacement.h"

PluginDraggableDialogContent::PluginDraggableDialogContent() = default;
PluginDraggableDialogContent::~PluginDraggableDialogContent() = default;

void PluginDraggableDialogContent::mouseDown (const juce::MouseEvent& event)
{
    // TODO: start dragging the top-level component when the press misses every visible child.
    juce::ignoreUnused (event, dragger);
}

void PluginDraggableDialogContent::mouseDrag (const juce::MouseEvent& event)
{
    // TODO: drag the top-level component while dragging.
    juce::ignoreUnused (event);
}

void PluginDraggableDialogContent::mouseUp (const juce::MouseEvent& event)
{
    juce::ignoreUnused (event);
    dragging = false;
}
