#pragma once

#include "engine/Timeline.h"

#include <memory>
#include <vector>

/** Holds the session timeline as an immutable snapshot, so that readers on other threads always see
    one whole timeline, old or new, never a half-written one.

    The message thread replaces it, and so may a host restoring a project on a thread of its own.
    Other threads take a shared pointer to the current snapshot. The audio thread uses tryAcquire,
    which never blocks and never frees memory: replaced snapshots are kept alive by the replacing
    threads until no other thread holds them any more, so the audio thread's release of its copy
    is never the last one.
*/
class SessionTimelineStore
{
public:
    using Snapshot = std::shared_ptr<const SessionTimeline>;

    SessionTimelineStore();

    /** The current snapshot (never null). Any thread except the audio thread. */
    Snapshot get() const;

    /** The current snapshot when the lock is free at once; otherwise `fallback` unchanged.
        Audio thread: does not allocate and does not wait. */
    void tryAcquire (Snapshot& fallback) const noexcept;

    /** Publishes a new timeline, with its queries prepared (Timeline::prepareQueries) so that the
        audio thread's sampleForBarBeat never allocates. Any thread except the audio thread. */
    void set (SessionTimeline timeline);

    /** Drops replaced snapshots that nobody uses any more. Any thread except the audio thread. */
    void releaseRetired();

private:
    void releaseRetiredLocked();

    mutable juce::SpinLock lock;   // guards `current`; the audio thread only tries it
    Snapshot current;
    juce::CriticalSection retiredLock;
    std::vector<Snapshot> retired; // under retiredLock

    JUCE_DECLARE_NON_COPYABLE (SessionTimelineStore)
};
