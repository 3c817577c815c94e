/*
 * Builds each of the three dialogs the same way: a PluginDialogWindow in the palette's surface
 * colour, a content component that reaches that window only through a safe pointer, and a size of
 * the scale's dialog width by dialogMessageHeight for the message. When the content reports a
 * press, the window is asked to answer. For the two confirm dialogs that answer wraps the caller's
 * callback, and setAnswerWhenClosed supplies the negative answer. The window is then shown over
 * the parent.
 */
#include "ui/StandardDialogs.h"

#include "ui/ConfirmContent.h"
#include "ui/ConfirmWithOptionContent.h"
#include "ui/DialogHelpers.h"
#include "ui/DialogUnits.h"
#include "ui/MessageContent.h"
#include "ui/PluginDialogWindow.h"

// Each dialog answers once: a button ends the modal state and then delivers its answer; closing it
// any other way delivers the cancel answer (PluginDialogWindow). The content reaches its window
// only through a safe pointer.

void showMessageDialog (juce::Component* parent, const ThemePalette& palette, float s, const juce::String& title, const juce::String& message, const juce::String& buttonText)
{
    const auto u = DialogUnits::forScale (s);
    auto* window = new PluginDialogWindow (palette.surface);
    juce::Component::SafePointer<PluginDialogWindow> safeWindow (window);

    // The pointer is checked because the window may already be gone when the button reports. The
    // message dialog answers with an empty function, so nothing reaches the caller.
    auto* content = new MessageContent (palette, s, title, message, buttonText, [safeWindow]
    {
        if (auto* w = safeWindow.getComponent())
            w->answer ({});
    });

    window->showContent (parent, content, u.width, dialogMessageHeight (s, message), s);
}

void showConfirmDialog (juce::Component* parent, const ThemePalette& palette, float s, const juce::String& title, const juce::String& message, const juce::String& confirmText, const juce::String& cancelText, std::function<void (bool confirmed)> callback)
{
    const auto u = DialogUnits::forScale (s);
    auto* window = new PluginDialogWindow (palette.surface);
    juce::Component::SafePointer<PluginDialogWindow> safeWindow (window);

    auto* content = new ConfirmContent (palette, s, title, message, confirmText, cancelText, [safeWindow, callback] (bool confirmed)
    {
        if (auto* w = safeWindow.getComponent())
            w->answer ([callback, confirmed]
            {
                if (callback)
                    callback (confirmed);
            });
    });

    // Closing without a button reports false, the same answer as the cancel button gives.
    window->setAnswerWhenClosed ([callback]
    {
        if (callback)
            callback (false);
    });

    window->showContent (parent, content, u.width, dialogMessageHeight (s, message), s);
}

void showConfirmWithOptionDialog (juce::Component* parent, const ThemePalette& palette, float s, const juce::String& title, const juce::String& message, const juce::String& confirmText, const juce::String& cancelText, const juce::String& optionText, std::function<void (bool confirmed, bool optionTicked)> callback)
{
    const auto u = DialogUnits::forScale (s);
    auto* window = new PluginDialogWindow (palette.surface);
    juce::Component::SafePointer<PluginDialogWindow> safeWindow (window);

    auto* content = new ConfirmWithOptionContent (palette, s, title, message, confirmText, cancelText, optionText, [safeWindow, callback] (bool confirmed, bool optionTicked)
    {
        if (auto* w = safeWindow.getComponent())
            w->answer ([callback, confirmed, optionTicked]
            {
                if (callback)
                    callback (confirmed, optionTicked);
            });
    });

    // Any other close reports not confirmed and the option unticked, whatever the checkbox showed.
    window->setAnswerWhenClosed ([callback]
    {
        if (callback)
            callback (false, false);
    });

    // optionRowAllowance adds room below the message for the checkbox row.
    window->showContent (parent, content, u.width, dialogMessageHeight (s, message) + u.optionRowAllowance, s);
}
