#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Opens "mailto:" and web links in the user's mail client or browser, and folders in the file
    manager, through xdg-open. What is opened goes to xdg-open as one argument of an argument list,
    never through a shell, so nothing inside a link (a mail body, a feed's download address) or a
    folder's name can run a command.

    Nothing waits for xdg-open: each call returns at once and its result comes later, on the message
    thread, as what xdg-open reported: a missing xdg-open, a refused link or a non-zero exit code is
    a failure. Some handlers keep xdg-open running for the whole session of the mail client: still
    running after handlerStartWaitMs counts as opened, and the child is reaped whenever it ends
    (ProcessLauncher). Message thread only.
*/
namespace LinkOpener
{
/** How long a still-running xdg-open is given before its handler counts as started. */
constexpr int handlerStartWaitMs = 5000;

/** True when the link has a scheme this opener hands on: mailto, http or https. */
bool isOpenableLink (const juce::String& link);

/** Opens the link; `onResult` (may be empty) gets true once xdg-open ended successfully or is
    still running its handler after handlerStartWaitMs, false for a link that is not openable or
    when xdg-open is missing or fails. */
void openLink (const juce::String& link, std::function<void (bool opened)> onResult);

/** Opens an existing folder in the file manager (xdg-open with its file URI); `onResult` as for
    openLink, false for anything that is not an existing folder with an absolute path. */
void openFolder (const juce::File& folder, std::function<void (bool opened)> onResult);

/** "file://" and the path with every byte escaped as %XX except letters, digits, "-", ".",
    "_", "~" and "/": nothing in it is special to a shell, a D-Bus argument parser or a list
    separator. */
juce::String fileUriFor (const juce::File& file);
} // namespace LinkOpener
