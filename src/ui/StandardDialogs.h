#pragma once

#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  The three standard dialogs. Each returns at once; a content button ends the window's modal
    state, then delivers the answer to the callback (an empty callback only closes). The parent is
    the component to place the dialog over (normally the editor), or nullptr. Message thread. */

/** A message with one button that only closes it. */
void showMessageDialog (juce::Component* parent,
                        const ThemePalette& palette,
                        float s,
                        const juce::String& title,
                        const juce::String& message,
                        const juce::String& buttonText);

/** Confirm (true) or cancel (false). */
void showConfirmDialog (juce::Component* parent,
                        const ThemePalette& palette,
                        float s,
                        const juce::String& title,
                        const juce::String& message,
                        const juce::String& confirmText,
                        const juce::String& cancelText,
                        std::function<void (bool confirmed)> callback);

/** Confirm or cancel, with the option checkbox's state at the moment of the press. */
void showConfirmWithOptionDialog (juce::Component* parent,
                                  const ThemePalette& palette,
                                  float s,
                                  const juce::String& title,
                                  const juce::String& message,
                                  const juce::String& confirmText,
                                  const juce::String& cancelText,
                                  const juce::String& optionText,
                                  std::function<void (bool confirmed, bool optionTicked)> callback);
