#pragma once

#include "ui/DialogLookAndFeel.h"
#include "ui/ThemePalette.h"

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

protected:
    /** Installs the content's own dialog look in the palette's colours; its children inherit it.
        The look lives as long as the content, so a dialog never refers to the editor's. */
    void applyDialogLook (const ThemePalette& palette);

private:
    juce::ComponentDragger dragger;
    bool dragging = false; ///< a drag of the window is under way
    DialogLookAndFeel dialogLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginDraggableDialogContent)
};
