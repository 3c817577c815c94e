#include "harness/ProcessorSettling.h"

#include "harness/MessagePump.h"

bool settleProcessor (CuewrightAudioProcessor& p, int timeoutMs)
{
    const auto quiet = [&p]
    {
        const auto status = p.getStatus();
        return ! p.isThreadRunning() && p.getRunningJobCount() == 0 && status.state != WorkflowState::Generating
            && ! status.cueAudioLoading;
    };

    for (int round = 0; round < 100; ++round)
    {
        const auto started = p.getStartedJobCount();

        if (! MessagePump::runUntil (quiet, timeoutMs))
            return false;

        // A finished job or run posts its result before it counts as finished: deliver it, and
        // anything it posted in turn, and look again.
        if (! MessagePump::deliverPosted() || ! MessagePump::deliverPosted())
            return false;

        if (quiet() && p.getStartedJobCount() == started)
            return true;
    }

    return false;
}
