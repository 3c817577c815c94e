/*
 * Hands background work's results back to the message thread only while their owner still wants
 * them. launchCounted counts a job before its launcher runs it and uncounts it when the body
 * returns, and waitForJobs polls that count. postIfAlive and postToWindow post an AliveGuardedCall
 * that checks the alive flag, and the window number where given, both when posting and again at
 * delivery.
 */
#include "engine/ProcessorLifetime.h"

#include <optional>

namespace
{
    // A message holding the lifetime by shared pointer, so its checks at delivery read valid state
    // however late it arrives.
    class AliveGuardedCall final : public juce::CallbackMessage
    {
    public:
        AliveGuardedCall (std::shared_ptr<ProcessorLifetime> lifetimeToCheck, std::function<void()> functionToRun,
                          std::optional<juce::uint32> askingWindowToCheck = std::nullopt)
            : lifetime (std::move (lifetimeToCheck)),
              function (std::move (functionToRun)),
              askingWindow (askingWindowToCheck)
        {
        }

        void messageCallback() override
        {
            if (! lifetime->isAlive())
                return;

            // A request whose window has since closed or reopened is dropped.
            if (askingWindow.has_value() && *askingWindow != lifetime->currentWindow())
                return;

            function();
        }

    private:
        std::shared_ptr<ProcessorLifetime> lifetime;
        std::function<void()> function;
        std::optional<juce::uint32> askingWindow;
    };
} // namespace

bool ProcessorLifetime::launchCounted (const std::shared_ptr<ProcessorLifetime>& lifetime,
                                       std::function<void()> job,
                                       const Launcher& launcher)
{
    jassert (lifetime != nullptr);
    // Counted before the launch, because incrementing afterwards would let a fast job decrement
    // first.
    ++lifetime->runningJobCount;

    // The wrapper holds its own copy of the shared pointer, so its decrement after the body
    // reaches valid state.
    const auto started = launcher ([lifetime, body = std::move (job)]
                                   {
                                       body();
                                       --lifetime->runningJobCount;
                                   });

    if (started)
        ++lifetime->startedJobCount;
    else
        --lifetime->runningJobCount;

    return started;
}

void ProcessorLifetime::postIfAlive (const std::shared_ptr<ProcessorLifetime>& lifetime, std::function<void()> function)
{
    if (lifetime == nullptr || ! lifetime->isAlive())
        return;

    (new AliveGuardedCall (lifetime, std::move (function)))->post();
}

void ProcessorLifetime::postToWindow (const std::shared_ptr<ProcessorLifetime>& lifetime, juce::uint32 askingWindow,
                                      std::function<void()> function)
{
    if (lifetime == nullptr || ! lifetime->isAlive() || lifetime->currentWindow() != askingWindow)
        return;

    (new AliveGuardedCall (lifetime, std::move (function), askingWindow))->post();
}

bool ProcessorLifetime::waitForJobs (int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    while (runningJobCount.load() > 0)
    {
        // Wrap-safe: the counter is 32 bits and rolls over after 49.7 days.
        if ((juce::int32) (juce::Time::getMillisecondCounter() - deadline) >= 0)
            return false;

        // Polls every 5 ms, and returns false at the deadline even while jobs still run.
        juce::Thread::sleep (5);
    }

    return true;
}
