#pragma once

#include <juce_core/juce_core.h>

/** Opens "mailto:" and web links in the user's mail client or browser. The link is handed to
    xdg-open as one argument of an argument list, never through a shell, so nothing inside the link
    (a mail body, a feed's download address) can run a command. The result is what xdg-open
    reported: a missing xdg-open, a refused link or a non-zero exit code is a failure.
*/
namespace LinkOpener
{
    /** True when the link has a scheme this opener hands on: mailto, http or https. */
    bool isOpenableLink (const juce::String& link);

    /** Opens the link; returns true only when xdg-open started and ended successfully (or is still
        running its handler after a short wait). */
    bool openLink (const juce::String& link);
} // namespace LinkOpener
