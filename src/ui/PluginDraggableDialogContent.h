#pragma once

#include "ui/DialogLookAndFeel.h"
#include "ui/KeyboardFocusRing.h"
#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

/** The base of every dialog content: a press on the content outside its visible children drags the
    dialog window.

    Keys: the content holds the keyboard focus when the dialog opens. Return presses the default
    button (unless Return is pressed on another button, which then answers), Space presses the
    focused control, Tab walks the content's controls with a visible ring, and Escape closes the
    dialog through its window with the cancel answer. */
class PluginDraggableDialogContent : public juce::Component,
                                     private juce::KeyListener
{
public:
    PluginDraggableDialogContent();
    ~PluginDraggableDialogContent() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    bool keyPressed (const juce::KeyPress& key) override;
    void paintOverChildren (juce::Graphics& g) override;

    bool isDragging() const noexcept { return dragging; }

    /** The button that Return presses; nullptr before the content has named one. */
    juce::Button* getDefaultButton() const noexcept { return defaultButton.getComponent(); }

protected:
    /** Installs the content's own dialog look in the palette's colours; its children inherit it.
        The look lives as long as the content, so a dialog never refers to the editor's. */
    void applyDialogLook (const ThemePalette& palette);

    /** The content's controls in their Tab order, and the button that Return presses. A focused
        toggle among them switches with Space; Return on it still presses the default button. */
    void setKeyboardControls (std::initializer_list<juce::Component*> tabOrder, juce::Button& defaultButtonToUse);

private:
    /** Return on a focused toggle: the default button's answer, not a switched toggle. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    bool pressDefaultButton();

    juce::ComponentDragger dragger;
    bool dragging = false; ///< a drag of the window is under way
    DialogLookAndFeel dialogLook;
    ThemePalette ringPalette = makeThemePalette (0);
    juce::Component::SafePointer<juce::Button> defaultButton;
    juce::Array<juce::Component::SafePointer<juce::Component>> returnForwardingToggles;
    KeyboardFocusRing focusRing{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginDraggableDialogContent)
};
