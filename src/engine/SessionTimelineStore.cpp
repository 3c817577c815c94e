#include "engine/SessionTimelineStore.h"

SessionTimelineStore::SessionTimelineStore()
    : current (std::make_shared<const SessionTimeline>())
{
}

SessionTimelineStore::Snapshot SessionTimelineStore::get() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return current;
}

void SessionTimelineStore::tryAcquire (Snapshot& fallback) const noexcept
{
    const juce::SpinLock::ScopedTryLockType sl (lock);

    if (sl.isLocked() && fallback != current)
        fallback = current; // the old copy is still held by `retired`, so this frees nothing
}

void SessionTimelineStore::set (SessionTimeline timeline)
{
    // The audio thread maps positions through the snapshot: prepared queries never allocate.
    timeline.prepareQueries();
    auto next = std::make_shared<const SessionTimeline> (std::move (timeline));

    const juce::ScopedLock rl (retiredLock);
    releaseRetiredLocked();

    Snapshot previous;
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        previous = std::exchange (current, std::move (next));
    }

    retired.push_back (std::move (previous));
}

void SessionTimelineStore::releaseRetired()
{
    const juce::ScopedLock rl (retiredLock);
    releaseRetiredLocked();
}

void SessionTimelineStore::releaseRetiredLocked()
{
    // An entry no other thread holds can gain no new holder: the audio thread copies only `current`.
    retired.erase (std::remove_if (retired.begin(),
                                   retired.end(),
                                   [] (const Snapshot& s) { return s.use_count() <= 1; }),
                   retired.end());
}
