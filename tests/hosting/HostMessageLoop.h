#pragma once

// The host's message loop, run by the tests between what the user does: the plug-in's window
// paints, answers and renders only while it runs.

#include <juce_events/juce_events.h>

#include <functional>

/** Runs the message loop for a while. */
inline void runMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs the message loop until the condition holds (true) or the time is up (false). The default
    is generous: the suite runs many processes side by side. */
inline bool runUntil (const std::function<bool()>& condition, int timeoutMs = 120000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        runMessages (20);
    }

    return true;
}
