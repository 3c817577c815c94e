#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the window manager says about the screen and a window, and what it is told about a dialog,
    which JUCE 7 on X11 leaves out: the work area (the screen less the panels and docks that reserve
    a strip of it), whether a window is shown maximised, and whose dialog a window is. Message
    thread. */
namespace PlatformScreen
{
/** The part of the display that the window manager leaves to windows (its _NET_WORKAREA for the
    current desktop, within the display), in JUCE's logical coordinates. JUCE reports a display's
    user area as the whole display; without a window manager's word that is what this gives too. */
juce::Rectangle<int> workArea (const juce::Displays::Display& display);

/** The work area of the display that holds most of the rectangle (screen coordinates); empty
    without displays. */
juce::Rectangle<int> workAreaFor (juce::Rectangle<int> screenArea);

/** Whether the window manager shows the component's top-level window maximised both ways or full
    screen (it then decides the window's size). False off the desktop or without a window manager. */
bool isMaximised (const juce::Component& component);

/** Makes a window the window manager's modal dialog of the owner's top-level window (the host's
    window for a plug-in, the application's own window): kept above it, and given the keyboard
    whenever that window is activated while the dialog is up. Call before the dialog is shown. */
void markAsModalDialogOf (const juce::Component& dialog, const juce::Component& owner);
} // namespace PlatformScreen
