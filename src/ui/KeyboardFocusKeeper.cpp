/*
 * Tracks which control inside one window last had the keyboard focus, learning it from desktop
 * focus reports and from key presses. It also tracks whether the window is holding the focus on
 * that control's behalf (waiting). takeFocusForAWhile and a control's disabling set waiting.
 * giveFocusBackIfDue hands the focus back and clears it. Meanwhile, moveFocusOnFromKeptControl
 * lets Tab continue from the kept control.
 */
#include "ui/KeyboardFocusKeeper.h"

#include "ui/KeyboardNavigation.h"

KeyboardFocusKeeper::KeyboardFocusKeeper (juce::Component& windowToKeep)
    : window (windowToKeep)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardFocusKeeper::~KeyboardFocusKeeper()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void KeyboardFocusKeeper::takeFocusForAWhile()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || focused == &window || ! window.isParentOf (focused) || ! window.isShowing())
        return;

    // This is recorded before the grab. The desktop's report that the window took the focus does
    // not replace kept, because the window is not its own child.
    kept = focused;
    waiting = true;
    window.grabKeyboardFocus();
}

void KeyboardFocusKeeper::noteFocusedControlPressed()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused != nullptr && focused != &window && window.isParentOf (focused))
    {
        kept = focused;
        waiting = false;
    }
}

void KeyboardFocusKeeper::giveFocusBackIfDue()
{
    auto* control = kept.getComponent();

    // Nothing happens unless the window itself holds the focus. If the control still cannot take
    // it, waiting stays set for a later call.
    if (! waiting || control == nullptr || ! window.hasKeyboardFocus (false))
        return;

    if (control->isShowing() && control->isEnabled() && control->getWantsKeyboardFocus())
    {
        waiting = false;
        control->grabKeyboardFocus();
    }
}

bool KeyboardFocusKeeper::moveFocusOnFromKeptControl (const juce::KeyPress& key)
{
    auto* control = kept.getComponent();

    if (control == nullptr || ! window.hasKeyboardFocus (false) || ! key.isKeyCode (juce::KeyPress::tabKey))
        return false;

    // The desktop may not have reported yet that the control lost the focus by being disabled.
    if (! waiting && ! lostByDisabling (*control))
        return false;

    const auto modifiers = key.getModifiers();

    // Shortcuts with Ctrl, Alt or Command are left to the window; only Shift changes the
    // direction.
    if (modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;

    return KeyboardNavigation::moveFocusOnFrom (window, *control, ! modifiers.isShiftDown());
}

bool KeyboardFocusKeeper::lostByDisabling (const juce::Component& control)
{
    return ! control.isEnabled() || ! control.isShowing();
}

void KeyboardFocusKeeper::globalFocusChanged (juce::Component* focusedComponent)
{
    // When the focus leaves the window or lands nowhere, the last control recorded stays kept.
    if (focusedComponent == nullptr || ! window.isParentOf (focusedComponent))
    {
        // The window itself: a control lost the focus to it because it was disabled or hidden
        // (a click on the window's background leaves a control that could keep it).
        if (focusedComponent == &window && kept != nullptr && lostByDisabling (*kept))
            waiting = true;

        return;
    }

    kept = focusedComponent;
    waiting = false;
}
