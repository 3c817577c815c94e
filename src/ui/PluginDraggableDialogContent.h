#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of every dialog content: a press on the content outside its visible children drags the
    dialog window. */
class PluginDraggableDialogContent : public juce::Component
{
public:
    PluginDraggableDialogContent();
    ~PluginDraggableDialogContent() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    bool isDragging() const noexcept { return dragging; }

private:
    juce::ComponentDragger dragger;
    bool dragging = false; ///< a drag of the window is under way

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginDraggableDialogContent)
};
