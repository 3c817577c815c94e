#include "ui/KeyboardNavigation.h"

namespace KeyboardNavigation
{
bool isPressKey (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    if (modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;

    return key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey);
}

bool moveFocusIntoContainer (juce::Component& container, const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::tabKey) || ! container.hasKeyboardFocus (false))
        return false;

    const auto modifiers = key.getModifiers();

    if (modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;

    juce::KeyboardFocusTraverser traverser;
    const auto controls = traverser.getAllComponents (&container);

    if (controls.empty())
        return false;

    auto* next = modifiers.isShiftDown() ? controls.back() : controls.front();
    next->grabKeyboardFocus();
    return true;
}

bool pressFocusedControl (juce::Component& container, const juce::KeyPress& key)
{
    if (! isPressKey (key))
        return false;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || focused == &container || ! container.isParentOf (focused)
        || ! focused->isShowing() || ! focused->isEnabled())
        return false;

    if (auto* button = dynamic_cast<juce::Button*> (focused))
    {
        button->triggerClick();
        return true;
    }

    if (auto* box = dynamic_cast<juce::ComboBox*> (focused))
    {
        box->showPopup();
        return true;
    }

    return false;
}

void setTabOrder (std::initializer_list<juce::Component*> components)
{
    int order = 0;

    for (auto* component : components)
    {
        component->setExplicitFocusOrder (++order);

        if (dynamic_cast<juce::Button*> (component) != nullptr || dynamic_cast<juce::ComboBox*> (component) != nullptr)
            keepFocusOffOnClick (*component);
    }
}

void keepFocusOffOnClick (juce::Component& component)
{
    component.setMouseClickGrabsKeyboardFocus (false);
}
} // namespace KeyboardNavigation
