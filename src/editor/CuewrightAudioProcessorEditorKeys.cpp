// The window's keys: Tab into the controls, Space and Return on the focused control.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "ui/KeyboardNavigation.h"

bool CuewrightAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    noteUserActivity();

    // The overlays take every click on the controls under them; they take these keys as well.
    if (isOverlayShowing() || midiDropOverlay.isVisible())
        return key.isKeyCode (juce::KeyPress::tabKey) || KeyboardNavigation::isPressKey (key);

    if (KeyboardNavigation::moveFocusIntoContainer (*this, key))
        return true;

    return KeyboardNavigation::pressFocusedControl (*this, key);
}

void CuewrightAudioProcessorEditor::keepKeysOffCoveredControls()
{
    // A control that stays enabled under the overlay (the language button) would still take
    // Return: the window takes the focus back from it.
    if (hasKeyboardFocus (true) && ! hasKeyboardFocus (false) && isShowing())
        grabKeyboardFocus();
}
