/*
 * Copies non-empty text to JUCE's system clipboard, but only when the DISPLAY environment variable
 * names an X display; otherwise it reports false.
 */
#include "support/PlatformClipboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace PlatformClipboard
{
    bool copyText (const juce::String& text)
    {
        if (text.isEmpty())
            return false;

        if (const auto* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
            return false;

        juce::SystemClipboard::copyTextToClipboard (text);
        return true;
    }
} // namespace PlatformClipboard
