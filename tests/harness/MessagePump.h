#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Runs the message loop of the test's message thread. */
namespace MessagePump
{
    /** Delivers posted messages until the condition holds or the time is up; returns the condition. */
    bool runUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

    /** Delivers every message posted before the call (not those they post in turn): the queue is
        first in, first out, so once a marker posted now has arrived, they all have. Returns false
        when the marker did not arrive within the time. */
    bool deliverPosted (int timeoutMs = 10000);

    /** Delivers posted messages for the given time. */
    void runFor (int milliseconds);
} // namespace MessagePump
