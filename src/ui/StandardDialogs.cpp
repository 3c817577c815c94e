#include "ui/StandardDialogs.h"

// TODO: build the window and its content (PluginDialogWindow::showContent); until then no dialog opens and no callback runs.

void showMessageDialog (juce::Component* parent, const ThemePalette& palette, float s, const juce::String& title, const juce::String& message, const juce::String& buttonText)
{
    juce::ignoreUnused (parent, palette, s, title, message, buttonText);
}

void showConfirmDialog (juce::Component* parent, const ThemePalette& palette, float s, const juce::String& title, const juce::String& message, const juce::String& confirmText, const juce::String& cancelText, std::function<void (bool confirmed)> callback)
{
    juce::ignoreUnused (parent, palette, s, title, message, confirmText, cancelText, callback);
}

void showConfirmWithOptionDialog (juce::Component* parent, const ThemePalette& palette, float s, const juce::String& title, const juce::String& message, const juce::String& confirmText, const juce::String& cancelText, const juce::String& optionText, std::function<void (bool confirmed, bool optionTicked)> callback)
{
    juce::ignoreUnused (parent, palette, s, title, message, confirmText, cancelText, optionText, callback);
}
