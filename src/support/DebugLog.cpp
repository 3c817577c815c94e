/*
 * Keeps the process log in memory. append stamps each non-empty message with the current time and
 * an optional category, then, under the lock, adds the line and drops the oldest lines beyond
 * maximumLines. getText joins the lines under the same lock.
 */
#include "support/DebugLog.h"

#include "support/platform/PlatformClipboard.h"

DebugLog& DebugLog::instance()
{
    static DebugLog log;
    return log;
}

juce::String DebugLog::formatLine (juce::Time time, const juce::String& message, const juce::String& category)
{
    auto line = "[" + time.formatted ("%Y-%m-%d %H:%M:%S") + "]";

    if (category.isNotEmpty())
        line << " [" << category << "]";

    return line + " " + message;
}

void DebugLog::append (const juce::String& message, const juce::String& category)
{
    if (message.isEmpty())
        return;

    auto line = formatLine (juce::Time::getCurrentTime(), message, category);

    const juce::ScopedLock sl (lock);
    lines.add (std::move (line));

    // This runs after every add, so the excess is at most one line. Example: at 801 lines,
    // removeRange (0, 1) drops only the oldest.
    if (lines.size() > maximumLines)
        lines.removeRange (0, lines.size() - maximumLines);
}

juce::String DebugLog::getText() const
{
    const juce::ScopedLock sl (lock);
    return lines.joinIntoString ("\n");
}

bool DebugLog::copyToClipboard (const juce::String& text)
{
    return PlatformClipboard::copyText (text);
}
