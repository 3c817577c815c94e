/*
 * Helpers that move and use the keyboard focus within a container. They enter it with Tab,
 * continue Tab from a control's place, press the focused button or combo box with Space or Return,
 * and number a Tab order. Order comes from JUCE's KeyboardFocusTraverser, and places compare the
 * explicit focus orders set by setTabOrder.
 */
#include "ui/KeyboardNavigation.h"

#include <algorithm>

namespace KeyboardNavigation
{
bool isPressKey (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    // Shift is allowed, so Shift+Space and Shift+Return press too.
    if (modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;

    return key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey);
}

bool moveFocusIntoContainer (juce::Component& container, const juce::KeyPress& key)
{
    // Acts only when the container itself holds the focus, so Tab inside a control is left alone.
    if (! key.isKeyCode (juce::KeyPress::tabKey) || ! container.hasKeyboardFocus (false))
        return false;

    const auto modifiers = key.getModifiers();

    if (modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;

    juce::KeyboardFocusTraverser traverser;
    const auto controls = traverser.getAllComponents (&container);

    if (controls.empty())
        return false;

    // Tab enters at the traverser's first control, and Shift+Tab at its last.
    auto* next = modifiers.isShiftDown() ? controls.back() : controls.front();
    next->grabKeyboardFocus();
    return true;
}

bool moveFocusOnFrom (juce::Component& container, juce::Component& control, bool forwards)
{
    juce::KeyboardFocusTraverser traverser;
    const auto controls = traverser.getAllComponents (&container);

    if (controls.empty())
        return false;

    // A control's place: the Tab order of the container's child that holds it.
    const auto place = [&container] (juce::Component* c)
    {
        while (c != nullptr && c->getParentComponent() != &container)
            c = c->getParentComponent();

        // A control outside the container has place 0.
        return c != nullptr ? c->getExplicitFocusOrder() : 0;
    };

    const auto from = place (&control);
    juce::Component* next = nullptr;

    if (forwards)
    {
        // Picks the first control in traversal order placed after the kept one, wrapping to the
        // first. E.g. from 3 with places 1, 2, 3, 3, 4, forwards picks the 4 and backwards the 2.
        // Controls sharing the kept control's place are skipped.
        const auto found = std::find_if (controls.begin(), controls.end(), [&] (auto* c) { return place (c) > from; });
        next = found != controls.end() ? *found : controls.front();
    }
    else
    {
        const auto found = std::find_if (controls.rbegin(), controls.rend(), [&] (auto* c) { return place (c) < from; });
        next = found != controls.rend() ? *found : controls.back();
    }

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

    // Any other focused component returns false, so the caller can handle the key.
    return false;
}

void setTabOrder (std::initializer_list<juce::Component*> components)
{
    int order = 0;

    for (auto* component : components)
    {
        // Orders start at 1 and follow the list, since 0 means no explicit order.
        component->setExplicitFocusOrder (++order);

        if (dynamic_cast<juce::Button*> (component) != nullptr || dynamic_cast<juce::ComboBox*> (component) != nullptr)
            keepFocusOffOnClick (*component);
    }
}

void keepFocusOffOnClick (juce::Component& component)
{
    // A click then leaves the keyboard focus where it was instead of moving it to the clicked
    // control.
    component.setMouseClickGrabsKeyboardFocus (false);
}
} // namespace KeyboardNavigation
