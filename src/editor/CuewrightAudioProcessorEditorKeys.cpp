// The window's keys: Tab into the controls, Space and Return on the focused control, the rest to the
// host.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "support/platform/EmbeddingHost.h"
#include "ui/KeyboardNavigation.h"

bool CuewrightAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    noteUserActivity();

    // The overlays take every click on the controls under them, and Tab, which would walk them.
    const auto covered = isOverlayShowing() || midiDropOverlay.isVisible();

    if (covered && key.isKeyCode (juce::KeyPress::tabKey))
        return true;

    if (! covered)
    {
        if (focusKeeper.moveFocusOnFromKeptControl (key) || KeyboardNavigation::moveFocusIntoContainer (*this, key))
            return true;

        if (KeyboardNavigation::isPressKey (key))
            focusKeeper.noteFocusedControlPressed();

        if (KeyboardNavigation::pressFocusedControl (*this, key))
            return true;
    }

    // Tab from a control: JUCE moves the focus on to the next one once no component took the key.
    if (key.isKeyCode (juce::KeyPress::tabKey))
        return false;

    // A key the window has no use for (Space with no control ringed, a host's shortcut) is the
    // host's: a click into the window must not take its shortcuts away.
    return EmbeddingHost::passKeyToHost (*this, key);
}

void CuewrightAudioProcessorEditor::keepKeysOffCoveredControls()
{
    // A control that stays enabled under the overlay (the language button) would still take
    // Return: the window takes the focus from it for as long as the overlay is up.
    if (hasKeyboardFocus (true) && ! hasKeyboardFocus (false) && isShowing())
        focusKeeper.takeFocusForAWhile();
}
