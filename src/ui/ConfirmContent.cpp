/*
 * Builds the content of the two-button confirm dialog. The constructor copies the texts and the
 * result callback, wires each button to call that callback with true or false, and registers the
 * keyboard controls. paint draws the shared dialog panel and title from the stored palette and
 * scale. resized lays out the message editor and the button pair with the shared dialog helpers,
 * passing along the stored message so its text is laid out as well.
 */
#include "ui/ConfirmContent.h"

#include "ui/DialogHelpers.h"

ConfirmContent::ConfirmContent (const ThemePalette& paletteToUse, float s, const juce::String& titleText, const juce::String& messageText, const juce::String& confirmTextToUse, const juce::String& cancelTextToUse, std::function<void (bool confirmed)> onResultFunction)
    : palette (paletteToUse), scale (s), title (titleText), message (messageText), confirmText (confirmTextToUse), cancelText (cancelTextToUse), onResult (std::move (onResultFunction))
{
    applyDialogLook (palette);

    setupMessageEditor (messageEditor, palette, scale);
    messageEditor.setText (message, false);
    addAndMakeVisible (messageEditor);

    // Each click calls a copy: answering may delete this content while the function runs.
    cancelButton.setButtonText (cancelText);
    styleDialogButton (cancelButton, palette, false);
    cancelButton.onClick = [this]
    {
        if (auto result = onResult)
            result (false);
    };
    addAndMakeVisible (cancelButton);

    confirmButton.setButtonText (confirmText);
    styleDialogButton (confirmButton, palette, true);
    confirmButton.onClick = [this]
    {
        if (auto result = onResult)
            result (true);
    };
    addAndMakeVisible (confirmButton);

    // The message editor is in the keyboard list along with both buttons, and confirmButton is
    // passed separately as the second argument.
    setKeyboardControls ({ &cancelButton, &confirmButton, &messageEditor }, confirmButton);
}

ConfirmContent::~ConfirmContent() = default;

void ConfirmContent::paint (juce::Graphics& g)
{
    drawDialogPanel (g, getLocalBounds().toFloat(), palette, scale);
    drawDialogTitle (g, getLocalBounds().toFloat(), palette, scale, title);
}

void ConfirmContent::resized()
{
    // Message and buttons are both laid out in the full local bounds; the helpers decide how the
    // two share the space.
    layoutMessageEditor (messageEditor, getLocalBounds(), scale, message);
    layoutDialogButtonPair (getLocalBounds(), scale, cancelButton, confirmButton);
}
