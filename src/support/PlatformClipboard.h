#pragma once

#include <juce_core/juce_core.h>

/** The system clipboard. On Linux it is the X11 selection, which only exists while a display is
    connected; without one, nothing is copied and the copy reports failure.
*/
namespace PlatformClipboard
{
    /** Puts the text on the clipboard; false when the text is empty or there is no clipboard. */
    bool copyText (const juce::String& text);
} // namespace PlatformClipboard
