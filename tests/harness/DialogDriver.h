#pragma once

#include "ui/PluginDialogWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Drives the plug-in's dialogs as a user would, for tests under a display (Xvfb): finds the open
    dialog windows, presses their buttons and keys with mouse and key events delivered through the
    window's own peer, so the events take the framework's whole route (hit test, modal blocking,
    button state) to the component. Message thread. */
namespace DialogDriver
{
/** The dialog windows still in their modal state, oldest first. */
std::vector<PluginDialogWindow*> openDialogs();

/** Every dialog window that still exists (open or waiting to be deleted). */
int existingDialogCount();

/** Runs the message loop until no dialog window exists any more (a closed dialog is deleted
    asynchronously); false when some still exist after the timeout. */
bool waitUntilNoneExists (int timeoutMs = 10000);

/** Cancels every modal component and waits until the dialogs are gone: a fixture's clean-up. */
void closeAll();

/** The newest open dialog, or nullptr. */
PluginDialogWindow* topDialog();

/** The dialog's content (its content component). */
juce::Component* contentOf (PluginDialogWindow& dialog);

/** The first button of the dialog whose text is the given one; nullptr when there is none. */
juce::Button* findButton (PluginDialogWindow& dialog, const juce::String& text);

/** The dialog's first toggle button (the option checkbox); nullptr when there is none. */
juce::ToggleButton* findToggle (PluginDialogWindow& dialog);

/** The dialog's message or notes editor; nullptr when there is none. */
juce::TextEditor* findTextEditor (PluginDialogWindow& dialog);

/** Left button pressed and released at a point of the component (its centre by default). */
void click (juce::Component& component);
void clickAt (juce::Component& component, juce::Point<int> local);

/** Left button pressed at `from`, moved to `to` (both in the component's coordinates, taken at
    the press) and released there. The pointer of the display follows the events, as it would
    under a real mouse. */
void drag (juce::Component& component, juce::Point<int> from, juce::Point<int> to);

/** A key pressed in the window (delivered to the focused component and up its parents). */
void pressKey (juce::Component& window, const juce::KeyPress& key);
} // namespace DialogDriver
