#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

/** What the processor shares with its background jobs and posted calls: the alive flag and the
    count of running jobs. Jobs and messages hold it by shared pointer, so it outlives the
    processor: a job that finishes after the processor gave up waiting for it still finds valid
    state, reads "not alive" and drops its result instead of touching freed memory.

    Job bodies therefore work on copies and hand results over with postIfAlive on this object,
    never on the processor.
*/
class ProcessorLifetime
{
public:
    using Launcher = std::function<bool (std::function<void()>)>;

    /** Whether results may still be delivered. Any thread. */
    bool isAlive() const noexcept { return alive.load(); }
    void setAlive (bool shouldBeAlive) noexcept { alive = shouldBeAlive; }

    /** Numbers the processor's windows: each window that opens, and each that closes, starts a new
        one. A result one window asked for is delivered only while that window is still the
        current one, so a reopened window never receives what an earlier window asked for. */
    juce::uint32 currentWindow() const noexcept { return window.load(); }
    void startNewWindow() noexcept { ++window; }

    /** Jobs started and not yet finished. */
    juce::int32 runningJobs() const noexcept { return runningJobCount.load(); }

    /** Jobs started since construction. */
    juce::int32 startedJobs() const noexcept { return startedJobCount.load(); }

    /** Counts the job and starts it through the launcher. When the launcher fails, the job does
        not run and is not counted. Any thread. */
    static bool launchCounted (const std::shared_ptr<ProcessorLifetime>& lifetime,
                               std::function<void()> job,
                               const Launcher& launcher);

    /** Runs the function on the message thread if this lifetime is still alive when the message is
        delivered; posts nothing when it is not alive now. Any thread. */
    static void postIfAlive (const std::shared_ptr<ProcessorLifetime>& lifetime, std::function<void()> function);

    /** Like postIfAlive, for a result the window `askingWindow` asked for: the function runs only if
        that window is still the current one when the message is delivered. Any thread. */
    static void postToWindow (const std::shared_ptr<ProcessorLifetime>& lifetime, juce::uint32 askingWindow,
                              std::function<void()> function);

    /** Waits until no counted job runs, at most `timeoutMs` (0 or less: one check). True when none
        is left. */
    bool waitForJobs (int timeoutMs) const;

private:
    std::atomic<bool> alive { true };
    std::atomic<juce::int32> runningJobCount { 0 };
    std::atomic<juce::int32> startedJobCount { 0 };
    std::atomic<juce::uint32> window { 0 };
};
