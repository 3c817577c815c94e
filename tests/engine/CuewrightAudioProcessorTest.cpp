/*
 * Tests the plugin processor's lifecycle: its bus layout, its starting state and log lines, and
 * the host kind it picks. It also covers posting to the message thread only while alive, and
 * background jobs counted through a shared ProcessorLifetime. Finally it checks that closing the
 * editor shuts down background work but leaves the audio callback running. The fixture gives each
 * test temporary user folders. Log checks search the text DebugLog has gathered.
 */
#include "engine/CuewrightAudioProcessor.h"

#include "support/DebugLog.h"
#include "support/EngineTexts.h"

#include "harness/MessagePump.h"
#include "harness/SimulatedHost.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
    struct ProcessorLifecycle : ::testing::Test
    {
        TemporaryUserFolders folders;

        // Clears the forced host kind so a test that forces one does not change the next.
        void TearDown() override { forceHostKind (std::nullopt); }
    };

    bool logContains (const juce::String& text) { return DebugLog::instance().getText().contains (text); }
} // namespace

// The processor has one stereo output bus named Output and no inputs, and it takes MIDI but
// produces none. It starts Idle with the export hint, logs the host and record engine, and
// defaults to English announcements.
TEST_F (ProcessorLifecycle, StartsIdleWithItsBusAndLogsTheHost)
{
    CuewrightAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Cuewright");
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());

    const auto status = processor.getStatus();
    EXPECT_EQ (status.state, WorkflowState::Idle);
    EXPECT_EQ (status.stateMessage, textExportMidiHint());
    EXPECT_TRUE (logContains ("[app] Cuewright 1.5.0 buildId= host=generic recordEngine=cubase-rec-deferred-v5"));
    EXPECT_TRUE (logContains ("[state] Idle: " + textExportMidiHint()));
    EXPECT_EQ (processor.getStatus().settings.announcementLanguage, AnnouncementLanguage::english);
}

TEST_F (ProcessorLifecycle, AForcedSteinbergHostPicksTheCubaseEngine)
{
    forceHostKind (HostKind::cubase);
    CuewrightAudioProcessor processor;

    EXPECT_TRUE (processor.isCubaseHost());
    EXPECT_TRUE (logContains (" host=cubase recordEngine=cubase-rec-deferred-v5"));
}

// Disabled, mono and stereo outputs are accepted, while 5.1 and quadraphonic are refused.
TEST_F (ProcessorLifecycle, AcceptsDisabledMonoAndStereoOutputsOnly)
{
    CuewrightAudioProcessor processor;

    const std::pair<juce::AudioChannelSet, bool> layouts[] = {
        { juce::AudioChannelSet::disabled(), true },
        { juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::quadraphonic(), false },
    };

    for (const auto& [set, supported] : layouts)
    {
        SCOPED_TRACE (set.getDescription());
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), supported);
    }
}

TEST_F (ProcessorLifecycle, PostedCallsRunWhileAliveAndNeverAfterShutdown)
{
    CuewrightAudioProcessor processor;
    int delivered = 0;

    processor.postIfAlive ([&] { ++delivered; });
    EXPECT_TRUE (MessagePump::runUntil ([&] { return delivered == 1; }));

    // After stopAllWork, a call already queued is dropped when it is delivered, and later calls
    // are not queued at all. prepareToPlay revives posting.
    processor.postIfAlive ([&] { ++delivered; });   // posted before the stop...
    processor.stopAllWork();                         // ...delivered after it: dropped
    processor.postIfAlive ([&] { ++delivered; });   // not even posted
    MessagePump::deliverPosted();
    EXPECT_EQ (delivered, 1);

    processor.prepareToPlay (48000.0, 512);          // revived by the host
    processor.postIfAlive ([&] { ++delivered; });
    EXPECT_TRUE (MessagePump::runUntil ([&] { return delivered == 2; }));
}

// The job blocks on the event, so a wait of 0 must report false at once rather than wait. The 1000
// ms bound checks that.
TEST_F (ProcessorLifecycle, WaitingWithNoTimeReturnsAtOnceWhileJobsRun)
{
    CuewrightAudioProcessor processor;
    juce::WaitableEvent release;

    ASSERT_TRUE (processor.launchBackgroundJob ([&] { release.wait (5000); }));
    EXPECT_EQ (processor.getRunningJobCount(), 1);

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (processor.waitForBackgroundJobs (0));
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 1000u);

    release.signal();
    EXPECT_TRUE (processor.waitForBackgroundJobs (5000));
    EXPECT_EQ (processor.getRunningJobCount(), 0);
}

TEST_F (ProcessorLifecycle, AJobThatCannotStartIsNotCounted)
{
    auto lifetime = std::make_shared<ProcessorLifetime>();
    bool ran = false;

    // The launcher refuses the job, so it never runs and the running count is not raised.
    EXPECT_FALSE (ProcessorLifetime::launchCounted (lifetime, [&] { ran = true; }, [] (std::function<void()>) { return false; }));
    EXPECT_EQ (lifetime->runningJobs(), 0);
    EXPECT_FALSE (ran);
}

TEST_F (ProcessorLifecycle, AJobOutlivingTheDestructorsWaitFindsItsStateStillValid)
{
    juce::WaitableEvent release, finished;
    std::shared_ptr<ProcessorLifetime> lifetime;
    int delivered = 0;

    {
        CuewrightAudioProcessor processor;
        lifetime = processor.getLifetime();

        // The job holds its own shared lifetime, so the state it uses stays valid after the
        // processor is gone. Its post lands after the processor has died and is dropped, which
        // leaves delivered at 0.
        processor.launchBackgroundJob ([&release, &finished, &delivered, shared = processor.getLifetime()]
        {
            release.wait (20000);
            ProcessorLifetime::postIfAlive (shared, [&delivered] { ++delivered; });
            finished.signal();
        });
        // The destructor gives up after its bounded wait; the job still runs.
    }

    EXPECT_EQ (lifetime->runningJobs(), 1);
    EXPECT_FALSE (lifetime->isAlive());

    release.signal();
    ASSERT_TRUE (finished.wait (5000));
    EXPECT_TRUE (lifetime->waitForJobs (5000));
    MessagePump::deliverPosted();
    EXPECT_EQ (delivered, 0);
}

// Destroying the editor marks shutdown and stops results being delivered. The audio path still
// updates the transport display, and prepareToPlay makes the processor alive again.
TEST_F (ProcessorLifecycle, ClosingTheEditorStopsTheBackgroundWorkButNotTheAudioCallback)
{
    CuewrightAudioProcessor processor;
    SimulatedHost host (processor, 48000.0, 512);
    const auto transport = SimulatedTransport::steady (48000.0, 120.0);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor.reset();                                  // closing the window shuts the work down

    EXPECT_TRUE (processor.isShuttingDown());
    EXPECT_FALSE (processor.isAlive());
    EXPECT_TRUE (logContains ("[app] prepareForShutdown"));

    int delivered = 0;
    processor.postIfAlive ([&] { ++delivered; });
    MessagePump::deliverPosted();
    EXPECT_EQ (delivered, 0) << "no results are delivered while the window is closed";

    // The audio callback goes on following the host.
    host.playTransport (transport, transport.sampleOfBar (3), 1);
    EXPECT_TRUE (processor.getTransportDisplay().isPlaying);
    EXPECT_EQ (processor.getTransportDisplay().bpmText, "120");

    processor.prepareToPlay (48000.0, 512);
    EXPECT_FALSE (processor.isShuttingDown());
    EXPECT_TRUE (processor.isAlive());
}

// prepareToPlay records the host rate, and releaseResources leaves the workflow state and its
// message as they were.
TEST_F (ProcessorLifecycle, ReleasingResourcesKeepsTheStatus)
{
    CuewrightAudioProcessor processor;
    processor.prepareToPlay (96000.0, 64);
    EXPECT_EQ (processor.getHostSampleRate(), 96000.0);

    const auto before = processor.getStatus();
    processor.releaseResources();
    EXPECT_EQ (processor.getStatus().state, before.state);
    EXPECT_EQ (processor.getStatus().stateMessage, before.stateMessage);
}
