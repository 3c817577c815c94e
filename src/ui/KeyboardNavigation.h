#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

/** The keys of the plug-in's windows, shared by the editor and the dialogs. Message thread only.

    Tab and Shift+Tab walk the controls of a window in their focus order (JUCE moves the focus; a
    window that holds the focus itself hands it to its first or last control). Space and Return
    press the control that has the focus: a button is clicked, a toggle switches, a list box opens.
    Mouse clicks leave the focus where it is on buttons and lists, so the keys never act on a
    control the user clicked rather than tabbed to; text boxes still take the focus when clicked. */
namespace KeyboardNavigation
{
/** Space or Return without Ctrl, Alt or Command. */
bool isPressKey (const juce::KeyPress& key);

/** Tab (forwards) or Shift+Tab (backwards) while the container itself has the focus: gives it to
    the container's first or last control. False for any other key, or when nothing can take it. */
bool moveFocusIntoContainer (juce::Component& container, const juce::KeyPress& key);

/** Presses the focused control inside the container for Space or Return: clicks a button
    (a toggle switches) and opens a combo box's list. False when the key is no press key or nothing
    inside the container that can be pressed has the focus. */
bool pressFocusedControl (juce::Component& container, const juce::KeyPress& key);

/** Gives the focus to the container's next (or previous) control after `control`'s place in the
    Tab order, which need not be able to take the focus itself (a disabled button), wrapping round
    at the ends. False when no control can take it. */
bool moveFocusOnFrom (juce::Component& container, juce::Component& control, bool forwards);

/** Gives the components their place in the Tab order, first to last (explicit focus order 1, 2,
    ...), and lets the buttons and combo boxes among them ignore mouse clicks for the focus. */
void setTabOrder (std::initializer_list<juce::Component*> components);

/** A mouse click on the component does not move the keyboard focus (for buttons, toggles, combo
    boxes and menus; text boxes keep taking it). */
void keepFocusOffOnClick (juce::Component& component);
} // namespace KeyboardNavigation
