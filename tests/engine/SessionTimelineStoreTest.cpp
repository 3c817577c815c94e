#include "engine/SessionTimelineStore.h"

#include <gtest/gtest.h>

namespace
{
    SessionTimeline timelineOfBars (int bars)
    {
        SessionTimeline timeline;
        timeline.sampleRate = 48000.0;
        timeline.totalBars = bars;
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

    store.tryAcquire (audio);
    ASSERT_NE (audio, nullptr);

    store.set (timelineOfBars (4));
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
    EXPECT_TRUE (audio->hasPreparedQueries());
}
