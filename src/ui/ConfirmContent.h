#pragma once

#include "ui/PluginDraggableDialogContent.h"
#include "ui/ThemePalette.h"

#include <functional>

/** Content of the confirm dialog: title, message, cancel (left) and confirm (right). */
class ConfirmContent : public PluginDraggableDialogContent
{
public:
    /** Copies the values; confirm delivers onResult (true), cancel onResult (false). */
    ConfirmContent (const ThemePalette& paletteToUse, float s, const juce::String& titleText, const juce::String& messageText, const juce::String& confirmTextToUse, const juce::String& cancelTextToUse, std::function<void (bool confirmed)> onResultFunction);
    ~ConfirmContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ThemePalette palette;
    float scale = 1.0f;
    juce::String title;
    juce::String message;
    juce::String confirmText;
    juce::String cancelText;
    std::function<void (bool confirmed)> onResult;
    juce::TextEditor messageEditor;
    juce::TextButton cancelButton;
    juce::TextButton confirmButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
};
