/*
 * Drives the message thread's dispatch loop in slices of at most 5 ms until a condition holds, a
 * marker posted through callAsync arrives, or a given time passes.
 */
#include "harness/MessagePump.h"

#include <atomic>
#include <memory>

namespace MessagePump
{
    bool runUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            // The signed difference keeps the deadline right across a wrap of the millisecond
            // counter; when time is up the condition gets one last look.
            if ((juce::int32) (juce::Time::getMillisecondCounter() - end) >= 0)
                return condition();

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    bool deliverPosted (int timeoutMs)
    {
        auto delivered = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        return runUntil ([delivered] { return delivered->load(); }, timeoutMs);
    }

    void runFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
} // namespace MessagePump
