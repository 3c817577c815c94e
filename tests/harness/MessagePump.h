#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Runs the message loop of the test's message thread. */
namespace MessagePump
{
    /** Delivers posted messages until the condition holds or the time is up; returns the condition. */
    bool runUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

    /** Delivers posted messages for the given time. */
    void runFor (int milliseconds);
} // namespace MessagePump
