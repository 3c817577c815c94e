/*
 * Checks what it is asked to open, then starts xdg-open through ProcessLauncher with the link or
 * file URI as one argument. A refusal is posted with callAsync through answerLater, so the caller
 * never hears back inside the call itself. openFolder turns the folder into a file URI with
 * fileUriFor, which escapes each byte outside a small set.
 */
#include "support/platform/LinkOpener.h"

#include "support/platform/ProcessLauncher.h"

#include <juce_events/juce_events.h>

namespace
{
void answerLater (std::function<void (bool)> onResult, bool opened)
{
    if (onResult != nullptr)
        juce::MessageManager::callAsync ([onResult = std::move (onResult), opened]
                                         { onResult (opened); });
}

void launchXdgOpen (const juce::String& argument, std::function<void (bool)> onResult)
{
    ProcessLauncher::launch ({ "xdg-open", argument },
                             LinkOpener::handlerStartWaitMs,
                             [onResult = std::move (onResult)] (ProcessLauncher::Outcome outcome)
                             {
                                 if (onResult != nullptr)
                                     onResult (outcome == ProcessLauncher::Outcome::succeeded
                                               || outcome == ProcessLauncher::Outcome::stillRunning);
                             });
}

bool isUnreservedUriByte (unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}
} // namespace

namespace LinkOpener
{
bool isOpenableLink (const juce::String& link)
{
    const auto lower = link.toLowerCase();
    return lower.startsWith ("mailto:") || lower.startsWith ("https://") || lower.startsWith ("http://");
}

void openLink (const juce::String& link, std::function<void (bool opened)> onResult)
{
    if (! isOpenableLink (link))
    {
        answerLater (std::move (onResult), false);
        return;
    }

    launchXdgOpen (link, std::move (onResult));
}

void openFolder (const juce::File& folder, std::function<void (bool opened)> onResult)
{
    const auto path = folder.getFullPathName();

    // An empty or relative path, a plain file or a missing folder is refused before anything is
    // launched.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! folder.isDirectory())
    {
        answerLater (std::move (onResult), false);
        return;
    }

    launchXdgOpen (fileUriFor (folder), std::move (onResult));
}

juce::String fileUriFor (const juce::File& file)
{
    static const char* const hexDigits = "0123456789ABCDEF";
    juce::String uri ("file://");
    // Escaped byte by byte on the UTF-8 form, so a non-ASCII character gives several escapes: "é"
    // (C3 A9) becomes "%C3%A9".
    const auto utf8 = file.getFullPathName().toStdString();

    for (const auto byte : utf8)
    {
        const auto c = (unsigned char) byte;

        if (isUnreservedUriByte (c))
        {
            uri << (char) c;
        }
        else
        {
            // High nibble, then low: a space (0x20) becomes "%20" and a comma (0x2C) "%2C".
            const char escaped[] = { '%', hexDigits[c >> 4], hexDigits[c & 15], 0 };
            uri << escaped;
        }
    }

    return uri;
}
} // namespace LinkOpener
