#include "ui/MessageContent.h"

#include "ui/DialogHelpers.h"

MessageContent::MessageContent (const ThemePalette& paletteToUse, float s, const juce::String& titleText, const juce::String& messageText, const juce::String& buttonTextToUse, std::function<void()> onCloseFunction)
    : palette (paletteToUse), scale (s), title (titleText), message (messageText), buttonText (buttonTextToUse), onClose (std::move (onCloseFunction))
{
    // TODO: set up the children (message editor, buttons) and add them visibly.
}

MessageContent::~MessageContent() = default;

void MessageContent::paint (juce::Graphics& g)
{
    // TODO: drawDialogPanel over the whole content, then drawDialogTitle.
    juce::ignoreUnused (g);
}

void MessageContent::resized()
{
    // TODO: layoutMessageEditor, then the buttons.
}
