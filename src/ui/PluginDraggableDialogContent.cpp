/*
 * Gives every dialog content its keyboard handling and lets it drag its own window. A press that
 * lands outside the children hands the top-level window to a ComponentDragger, later drags move
 * it, and a release ends the drag. setKeyboardControls sets the Tab order and the default button.
 * It also listens for keys on each ToggleButton in that order, so Return there presses the default
 * button. applyDialogLook installs the content's own look and keeps the palette for the focus ring
 * drawn over the children.
 */
#include "ui/PluginDraggableDialogContent.h"

#include "ui/DialogPlacement.h"
#include "ui/KeyboardNavigation.h"

PluginDraggableDialogContent::PluginDraggableDialogContent()
{
    setWantsKeyboardFocus (true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
}

PluginDraggableDialogContent::~PluginDraggableDialogContent()
{
    // Only toggles still alive are unhooked: the SafePointer is null for one already deleted.
    for (auto& toggle : returnForwardingToggles)
        if (auto* component = toggle.getComponent())
            component->removeKeyListener (this);

    // The children of the derived content are gone by now; the content itself lets go of the look
    // before the look is destroyed.
    setLookAndFeel (nullptr);
}

void PluginDraggableDialogContent::applyDialogLook (const ThemePalette& palette)
{
    dialogLook.applyPalette (palette);
    // Kept for the focus ring, which paintOverChildren draws with this palette.
    ringPalette = palette;
    setLookAndFeel (&dialogLook);
}

void PluginDraggableDialogContent::setKeyboardControls (std::initializer_list<juce::Component*> tabOrder, juce::Button& defaultButtonToUse)
{
    KeyboardNavigation::setTabOrder (tabOrder);
    defaultButton = &defaultButtonToUse;

    // Only ToggleButtons are hooked; other buttons handle Return themselves.
    for (auto* component : tabOrder)
        if (dynamic_cast<juce::ToggleButton*> (component) != nullptr)
        {
            component->addKeyListener (this);
            returnForwardingToggles.add (component);
        }
}

bool PluginDraggableDialogContent::keyPressed (const juce::KeyPress& key)
{
    if (KeyboardNavigation::moveFocusIntoContainer (*this, key))
        return true;

    // Return on a focused push button is that button's own (it never reaches here).
    if (key.isKeyCode (juce::KeyPress::returnKey) && KeyboardNavigation::isPressKey (key))
        return pressDefaultButton();

    // Escape goes on to the window, which closes the dialog with the cancel answer.
    return KeyboardNavigation::pressFocusedControl (*this, key);
}

bool PluginDraggableDialogContent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.isKeyCode (juce::KeyPress::returnKey) && KeyboardNavigation::isPressKey (key))
        return pressDefaultButton();

    return false;
}

bool PluginDraggableDialogContent::pressDefaultButton()
{
    auto* button = defaultButton.getComponent();

    // Returning false leaves the key unhandled, so it passes on instead of clicking a hidden,
    // disabled or deleted button.
    if (button == nullptr || ! button->isShowing() || ! button->isEnabled())
        return false;

    button->triggerClick();
    return true;
}

void PluginDraggableDialogContent::paintOverChildren (juce::Graphics& g)
{
    focusRing.paint (g, ringPalette);
}

void PluginDraggableDialogContent::mouseDown (const juce::MouseEvent& event)
{
    // A press on a control never starts a drag, so dragging stays false and mouseDrag ignores it.
    if (! hitTestOutsideChildren (*this, event.getPosition()))
        return;

    if (auto* window = getTopLevelComponent())
    {
        dragging = true;
        // Made relative to the window because the dragger moves the window, not the content.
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
