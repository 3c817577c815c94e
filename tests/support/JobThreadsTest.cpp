/*
 * Tests JobThreads: each launched job runs on a thread other than the caller's, running counts
 * live jobs, joinAll waits up to a timeout and reports whether all ended, a job may launch
 * another, and a job still running when its owner is destroyed goes on to finish.
 */
#include "support/JobThreads.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <atomic>

TEST (JobThreads, EveryJobRunsOnAThreadOfItsOwnAndEndedThreadsAreJoined)
{
    JobThreads threads;
    std::atomic<int> ran { 0 };
    // Manual reset, so one signal releases all eight waiting jobs.
    juce::WaitableEvent go (true);
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> elsewhere { true };

    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE (threads.launch ([&]
        {
            go.wait (-1);
            elsewhere = elsewhere && std::this_thread::get_id() != caller;
            ++ran;
        }));

    EXPECT_EQ (threads.running(), 8);
    go.signal();
    EXPECT_TRUE (threads.joinAll (10000));
    EXPECT_EQ (ran.load(), 8);
    EXPECT_TRUE (elsewhere.load());
    EXPECT_EQ (threads.running(), 0);
}

TEST (JobThreads, AJobStillRunningWhenItsOwnerGoesIsLetGoAndEndsOnItsOwn)
{
    auto go = std::make_shared<juce::WaitableEvent>();
    auto ended = std::make_shared<juce::WaitableEvent>();

    {
        JobThreads threads;
        // The events are held through shared_ptr copies so they outlive the threads.
        ASSERT_TRUE (threads.launch ([go, ended] { go->wait (-1); ended->signal(); }));
        EXPECT_FALSE (threads.joinAll (0));
    }

    go->signal();
    EXPECT_TRUE (ended->wait (10000));
}

TEST (JobThreads, AJobMayLaunchAnother)
{
    JobThreads threads;
    juce::WaitableEvent second;

    ASSERT_TRUE (threads.launch ([&] { threads.launch ([&] { second.signal(); }); }));
    EXPECT_TRUE (second.wait (10000));
    EXPECT_TRUE (threads.joinAll (10000));
}
