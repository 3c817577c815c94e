#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Small requests to the X server on JUCE's connection, for the platform layer: properties of the
    root window and of the windows that hold ours (a window manager's frame, a host's window), and
    the few changes the platform layer makes to them. Every call goes through JUCE's run-time
    bindings of Xlib (the module does not link libX11) with the connection locked, and does nothing
    (answers "none") without an X display. Requests name only the root, windows of this process and
    the windows that hold them, which exist as long as ours do.

    Events Xlib reads while a request waits for its reply are handled by JUCE's run loop, which
    looks at Xlib's queue after every round of callbacks (a build mend of JUCE). Message thread. */
namespace X11Requests
{
using WindowId = unsigned long;

/** The root window of the default screen; 0 without X. */
WindowId rootWindow();

/** The X window of a component's peer (its top-level component's); 0 when it has none. */
WindowId windowOf (const juce::Component& component);

/** An atom by name (made when missing); 0 without X. */
unsigned long atom (const char* name);

/** A property's items of 32-bit format (CARDINAL, WINDOW, ATOM...), as Xlib hands them (longs);
    empty when the property is missing or of another format. */
std::vector<long> longProperty (WindowId window, const char* property);

/** The parent of a window; 0 for the root and on failure. */
WindowId parentOf (WindowId window);

/** The top-level window that holds `window` (or is it): the nearest that a window manager manages
    (it carries WM_STATE), else the one just below the root. 0 without X. */
WindowId topLevelOf (WindowId window);

/** The window's bounds relative to its parent; empty on failure. */
juce::Rectangle<int> boundsOf (WindowId window);

/** The window's position on the screen (its top-left corner in root coordinates). */
juce::Point<int> screenPositionOf (WindowId window);

/** Sends an event to one window (no event mask: it goes to the window's owner only). */
void sendEvent (WindowId window, void* xEvent);

/** Asks for a new size of a window (a top-level one's goes through the window manager). */
void resize (WindowId window, juce::Point<int> size);

/** Sets a window's size hints (WM_NORMAL_HINTS): its bounds as the user's, and its least and
    largest size. */
void setSizeHints (WindowId window, juce::Rectangle<int> bounds, juce::Point<int> minimum, juce::Point<int> maximum);

/** Sends a key press to a window, as the server sends one to the window with the keyboard:
    `keySym` is an X key symbol, `state` the X modifier mask (ShiftMask, ControlMask, Mod1Mask).
    False when nothing was sent: the server's keyboard map has no key for the symbol (a letter of
    another layout than the one in force), or there is no X display. */
bool sendKeyPress (WindowId window, unsigned long keySym, unsigned int state);

/** Whether the keyboard (the X input focus) is in the window or in one inside it. */
bool hasKeyboard (WindowId window);

/** Gives a top-level window the keyboard: as a window manager does (WM_TAKE_FOCUS) when it asks
    for that, which lets a toolkit put it where it keeps it; else directly. */
void giveKeyboardTo (WindowId window);

/** Replaces a property with 32-bit items of the given type ("ATOM", "WINDOW"...). */
void setLongProperty (WindowId window, const char* property, const char* type, const std::vector<long>& items);
} // namespace X11Requests
