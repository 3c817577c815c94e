/*
 * Tests the store that hands timelines to an audio thread. tryAcquire refreshes a shared pointer
 * that the reader keeps, set publishes a replacement, and releaseRetired frees the snapshots that
 * were replaced. The first test uses weak pointers to follow each snapshot's lifetime through that
 * order of calls, so the reader's copy is never the one that frees it. The second test races two
 * writers against one reader and counts any read whose bar map does not match its bar count.
 */
#include "engine/SessionTimelineStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace
{
    SessionTimeline timelineOfBars (int bars)
    {
        SessionTimeline timeline;
        timeline.sampleRate = 48000.0;
        timeline.totalBars = bars;
        // Each bar is 96000 samples, two seconds at 48 kHz, with one map entry per bar, so a whole
        // timeline always has as many map entries as totalBars.
        timeline.totalSamples = 96000 * bars;

        for (int bar = 1; bar <= bars; ++bar)
            timeline.barSampleMap.push_back ({ bar, 96000 * (bar - 1) });

        return timeline;
    }
} // namespace

TEST (SessionTimelineStore, TheAudioThreadsCopyIsNeverTheLastOneSoItNeverFreesATimeline)
{
    SessionTimelineStore store;
    SessionTimelineStore::Snapshot audio;

    // Even before any set, the test expects tryAcquire to hand back a non-null snapshot.
    store.tryAcquire (audio);
    ASSERT_NE (audio, nullptr);

    store.set (timelineOfBars (4));
    // A weak pointer watches the snapshot's lifetime without becoming an owner, so expired() shows
    // when the store let go of it.
    const std::weak_ptr<const SessionTimeline> first = audio;

    store.tryAcquire (audio);
    EXPECT_EQ (audio->totalBars, 4);
    EXPECT_FALSE (first.expired()) << "the replaced snapshot is still held for the message thread to free";

    const std::weak_ptr<const SessionTimeline> second = audio;
    store.set (timelineOfBars (8));
    EXPECT_TRUE (first.expired()) << "freed by the next replacement, on the message thread";
    EXPECT_FALSE (second.expired()) << "still in the audio thread's hands";

    store.tryAcquire (audio);
    EXPECT_EQ (audio->totalBars, 8);
    EXPECT_FALSE (second.expired());

    store.releaseRetired();
    EXPECT_TRUE (second.expired());
    // The snapshot that comes out of the store already has its queries prepared.
    EXPECT_TRUE (audio->hasPreparedQueries());
}

TEST (SessionTimelineStore, TimelinesStoredFromTwoThreadsAtOnceLeaveEveryReaderAWholeTimeline)
{
    // A host may restore a project on a thread of its own while the window stores an imported
    // timeline; the audio thread reads through it all.
    SessionTimelineStore store;
    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 };

    std::thread audio ([&]
    {
        SessionTimelineStore::Snapshot held;

        while (! stop.load())
        {
            store.tryAcquire (held);

            // A read that mixed two stored timelines could show a bar-map length different from
            // totalBars; timelineOfBars never builds such a timeline.
            if (held != nullptr && held->totalBars > 0 && (int) held->barSampleMap.size() != held->totalBars)
                ++torn;
        }
    });

    const auto storeMany = [&store] (int bars)
    {
        for (int i = 0; i < 300; ++i)
        {
            // With i % 3 the bar counts cycle 8..10 on one writer and 16..18 on the other, so
            // consecutive stores differ in shape.
            store.set (timelineOfBars (bars + i % 3));
            const auto snapshot = store.get();

            if ((int) snapshot->barSampleMap.size() != snapshot->totalBars)
                return false;
        }

        return true;
    };

    // The second writer runs on its own thread while this thread writes too, so two set calls can
    // overlap.
    auto restoring = std::async (std::launch::async, storeMany, 8);
    const auto storedHere = storeMany (16);
    const auto storedThere = restoring.get();
    stop = true;
    audio.join();

    EXPECT_TRUE (storedHere);
    EXPECT_TRUE (storedThere);
    EXPECT_EQ (torn.load(), 0);

    // The retired snapshots are freed only once the reader thread has joined.
    store.releaseRetired();
    const auto last = store.get();
    EXPECT_GT (last->totalBars, 0);
}
