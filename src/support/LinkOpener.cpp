#include "support/LinkOpener.h"

namespace
{
    // xdg-open returns once the handler is started for most desktops, but some handlers keep it
    // waiting for the whole session of the mail client. Still running after this long means the
    // handler came up.
    constexpr int handlerStartWaitMs = 5000;
} // namespace

namespace LinkOpener
{
    bool isOpenableLink (const juce::String& link)
    {
        const auto lower = link.toLowerCase();
        return lower.startsWith ("mailto:") || lower.startsWith ("https://") || lower.startsWith ("http://");
    }

    bool openLink (const juce::String& link)
    {
        if (! isOpenableLink (link))
            return false;

        juce::ChildProcess process;

        if (! process.start (juce::StringArray { "xdg-open", link }, 0))
            return false;

        if (! process.waitForProcessToFinish (handlerStartWaitMs))
            return true;

        return process.getExitCode() == 0;
    }
} // namespace LinkOpener
