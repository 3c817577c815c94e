#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** Asks the release feed whether a newer version exists. (The checks themselves come with the
    update feature; until then the checker only knows whether it has been shut down.) */
class UpdateChecker
{
public:
    UpdateChecker() = default;

    /** Refuses new checks from now on and waits (bounded) for checks in flight. */
    void shutdown();

    bool isShutDown() const noexcept { return shutDown.load(); }

private:
    std::atomic<bool> shutDown { false };

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};
