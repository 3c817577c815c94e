#include "ui/ConfirmWithOptionContent.h"

#include "ui/DialogHelpers.h"

ConfirmWithOptionContent::ConfirmWithOptionContent (const ThemePalette& paletteToUse, float s, const juce::String& titleText, const juce::String& messageText, const juce::String& confirmTextToUse, const juce::String& cancelTextToUse, const juce::String& optionTextToUse, std::function<void (bool confirmed, bool optionTicked)> onResultFunction)
    : palette (paletteToUse), scale (s), title (titleText), message (messageText), confirmText (confirmTextToUse), cancelText (cancelTextToUse), optionText (optionTextToUse), onResult (std::move (onResultFunction))
{
    // TODO: set up the children (message editor, buttons) and add them visibly.
}

ConfirmWithOptionContent::~ConfirmWithOptionContent() = default;

void ConfirmWithOptionContent::paint (juce::Graphics& g)
{
    // TODO: drawDialogPanel over the whole content, then drawDialogTitle.
    juce::ignoreUnused (g);
}

void ConfirmWithOptionContent::resized()
{
    // TODO: layoutMessageEditor, then the buttons.
}
