#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/** Lets one thread stop the release-feed request another thread is blocked in: the request's
    stream is attached while it runs, and cancel() stops it (and every later one) at once, so that a
    feed trickling its answer or a port that never answers cannot hold up whoever closes the checker.

    Threads: attach and detach on the request's thread; cancel and isCancelled on any thread.
*/
class FeedRequestCanceller
{
public:
    FeedRequestCanceller() = default;

    /** Stops the attached request, and refuses every later attach. */
    void cancel();

    bool isCancelled() const;

    /** Accepts attaches again (the checker reopened for a new window). */
    void reset();

    /** Makes `stream` the request cancel() stops; false (nothing attached) once cancelled. The
        stream must stay alive until detach. */
    bool attach (juce::WebInputStream* stream);

    /** Forgets the attached stream; call before destroying it. */
    void detach();

private:
    mutable std::mutex lock;
    juce::WebInputStream* active = nullptr; // under lock
    bool cancelled = false;                 // under lock

    JUCE_DECLARE_NON_COPYABLE (FeedRequestCanceller)
};
