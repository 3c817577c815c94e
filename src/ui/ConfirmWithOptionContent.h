#pragma once

#include "ui/PluginDraggableDialogContent.h"
#include "ui/ThemePalette.h"

#include <functional>

/** Content of the confirm dialog with an option checkbox ("cwCheckboxToggle", unticked at first). */
class ConfirmWithOptionContent : public PluginDraggableDialogContent
{
public:
    /** Copies the values; confirm and cancel deliver their answer with the checkbox state at the press. */
    ConfirmWithOptionContent (const ThemePalette& paletteToUse, float s, const juce::String& titleText, const juce::String& messageText, const juce::String& confirmTextToUse, const juce::String& cancelTextToUse, const juce::String& optionTextToUse, std::function<void (bool confirmed, bool optionTicked)> onResultFunction);
    ~ConfirmWithOptionContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ThemePalette palette;
    float scale = 1.0f;
    juce::String title;
    juce::String message;
    juce::String confirmText;
    juce::String cancelText;
    juce::String optionText;
    std::function<void (bool confirmed, bool optionTicked)> onResult;
    juce::TextEditor messageEditor;
    juce::ToggleButton optionToggle;
    juce::TextButton cancelButton;
    juce::TextButton confirmButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmWithOptionContent)
};
