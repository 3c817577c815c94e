#pragma once

#include <juce_core/juce_core.h>

/** The process-wide record of what the plug-in did, as time-stamped lines in memory (the newest
    800). Nothing writes it to disk; it reaches the user inside a feedback report.

    Any thread may append. The line is built outside the lock, so the lock is held only while the
    line is added and the oldest lines are dropped.
*/
class DebugLog
{
public:
    static constexpr int maximumLines = 800;

    /** The one log of this process, created on first use. */
    static DebugLog& instance();

    /** Adds "[time] [category] message" (no category brackets when the category is empty).
        An empty message is ignored. */
    void append (const juce::String& message, const juce::String& category = {});

    /** All lines joined with "\n", oldest first; empty when nothing was logged. */
    juce::String getText() const;

    /** Puts the text on the system clipboard; false (clipboard untouched) for an empty text or
        when there is no clipboard to put it on. */
    static bool copyToClipboard (const juce::String& text);

    /** The line as it is stored, for a given time. */
    static juce::String formatLine (juce::Time time, const juce::String& message, const juce::String& category);

    DebugLog() = default;

private:
    mutable juce::CriticalSection lock;
    juce::StringArray lines;

    JUCE_DECLARE_NON_COPYABLE (DebugLog)
};
