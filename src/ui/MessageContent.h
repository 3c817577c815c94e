#pragma once

#include "ui/PluginDraggableDialogContent.h"
#include "ui/ThemePalette.h"

#include <functional>

/** Content of the message dialog: title, message and one button that runs onClose. */
class MessageContent : public PluginDraggableDialogContent
{
public:
    /** Copies the values; the button's click runs onClose when it is set. */
    MessageContent (const ThemePalette& paletteToUse, float s, const juce::String& titleText, const juce::String& messageText, const juce::String& buttonTextToUse, std::function<void()> onCloseFunction);
    ~MessageContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ThemePalette palette;
    float scale = 1.0f;
    juce::String title;
    juce::String message;
    juce::String buttonText;
    std::function<void()> onClose;
    juce::TextEditor messageEditor;
    juce::TextButton button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageContent)
};
