#include "ui/ConfirmContent.h"

#include "ui/DialogHelpers.h"

ConfirmContent::ConfirmContent (const ThemePalette& paletteToUse, float s, const juce::String& titleText, const juce::String& messageText, const juce::String& confirmTextToUse, const juce::String& cancelTextToUse, std::function<void (bool confirmed)> onResultFunction)
    : palette (paletteToUse), scale (s), title (titleText), message (messageText), confirmText (confirmTextToUse), cancelText (cancelTextToUse), onResult (std::move (onResultFunction))
{
    // TODO: set up the children (message editor, buttons) and add them visibly.
}

ConfirmContent::~ConfirmContent() = default;

void ConfirmContent::paint (juce::Graphics& g)
{
    // TODO: drawDialogPanel over the whole content, then drawDialogTitle.
    juce::ignoreUnused (g);
}

void ConfirmContent::resized()
{
    // TODO: layoutMessageEditor, then the buttons.
}
