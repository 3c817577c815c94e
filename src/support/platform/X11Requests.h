#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Small requests to the X server on JUCE's connection, for the platform layer: properties of the
    root window and of the windows that hold ours (a window manager's frame, a host's window), and
    the few changes the platform layer makes to them. Every call goes through JUCE's run-time
    bindings of Xlib (the module does not link libX11) with the connection locked, and does nothing
    (answers "none") without an X display.

    The windows named here belong to other clients (the host's windows, a window manager's frames,
    the window with the keyboard) or to this process but hold inside another client's window (ours,
    which goes with the host's window that holds it). Any of them can be destroyed at any moment,
    between two requests of a walk up the tree or while one waits for its answer. So every request
    is made under the error trap of JUCE's connection: its X error never reaches the process's X
    error handler (in a plug-in the host's, which may end the process), and a request that failed
    reads as "that window is gone": no property, no parent, no bounds, no keyboard, and a walk
    through it finds nothing. A request without an answer (a change, an event sent) on a window that
    is gone does nothing.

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
    empty when the property is missing or of another format, or the window is gone. */
std::vector<long> longProperty (WindowId window, const char* property);

/** The parent of a window; 0 for the root and for a window that is gone. */
WindowId parentOf (WindowId window);

/** The top-level window that holds `window` (or is it): the nearest that a window manager manages
    (it carries WM_STATE), else the one just below the root. 0 without X, and when a window on the
    way up is gone (then nothing is known of the rest of the way). */
WindowId topLevelOf (WindowId window);

/** The window's bounds relative to its parent; empty for a window that is gone. */
juce::Rectangle<int> boundsOf (WindowId window);

/** The window's position on the screen (its top-left corner in root coordinates); the origin for a
    window that is gone. */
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

/** Whether the keyboard (the X input focus) is in the window or in one inside it. The walk starts
    at the window with the keyboard, which may be any application's: false when a window on the way
    is gone. */
bool hasKeyboard (WindowId window);

/** Gives a top-level window the keyboard: as a window manager does (WM_TAKE_FOCUS) when it asks
    for that, which lets a toolkit put it where it keeps it; else directly. */
void giveKeyboardTo (WindowId window);

/** Replaces a property with 32-bit items of the given type ("ATOM", "WINDOW"...). */
void setLongProperty (WindowId window, const char* property, const char* type, const std::vector<long>& items);
} // namespace X11Requests
