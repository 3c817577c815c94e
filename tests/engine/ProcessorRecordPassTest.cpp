/*
 * Drives the processor's record pass through a simulated host. SimulatedHost feeds blocks of
 * transport playback into the processor, and the processor starts a pass. The tests then check its
 * state, session timeline and debug-log lines once MessagePump has delivered the work the pass
 * posts to the message thread. A pass ends when the transport stops after playing. Under the other
 * three host kinds tried, and with a timeline already stored, no pass starts. A host without bar
 * data, an import, a closed editor and sample rates outside the kept range each end a pass in
 * their own way.
 */
#include "engine/CuewrightAudioProcessor.h"

#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/UiLanguage.h"

#include "harness/MessagePump.h"
#include "harness/SimulatedHost.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
    // Counts the log lines that contain text anywhere in them. DebugLog is one instance for the
    // whole test run, so tests read a count before acting and compare against it rather than
    // against an absolute number.
    int countLines (const juce::String& text)
    {
        int count = 0;

        for (const auto& line : juce::StringArray::fromLines (DebugLog::instance().getText()))
            if (line.contains (text))
                ++count;

        return count;
    }

    struct RecordPass : ::testing::Test
    {
        TemporaryUserFolders folders;

        // The interface language is pinned so the state messages compared with the text functions
        // are built in one language. TearDown clears the forced host kind so it does not carry
        // into the next test.
        void SetUp() override { setUiLanguage (UiLanguage::english); }
        void TearDown() override { forceHostKind (std::nullopt); }

        /** Plays `bars` bars from the project start and stops, as a user's record pass does. */
        static void playAndStop (SimulatedHost& host, const SimulatedTransport& transport, int bars)
        {
            // Rounds up to whole blocks so playback reaches at least the start of bar bars + 1,
            // which is the end of the last bar played. If bar 5 starts at sample 352800, 352800 /
            // 512 = 689.06 becomes 690 blocks.
            const auto blocks = (transport.sampleOfBar (bars + 1) + host.getBlockSize() - 1) / host.getBlockSize();
            host.playTransport (transport, 0, blocks);
            // Starts where the playing blocks ended. The false argument sends these four blocks
            // with the transport stopped, which is what ends the pass.
            host.playTransport (transport, blocks * host.getBlockSize(), 4, false);
        }
    };
} // namespace

TEST_F (RecordPass, UnderASteinbergHostAPassBecomesTheSessionTimeline)
{
    forceHostKind (HostKind::cubase);
    CuewrightAudioProcessor processor;
    SimulatedHost host (processor, 48000.0, 512);
    const auto transport = SimulatedTransport::steady (48000.0, 120.0);
    // Log count before the pass, so the check below sees exactly one new successful pass from this
    // test.
    const auto passesBefore = countLines ("[record] pass ok engine=cubase-rec-deferred-v5");

    // Forty playing blocks from sample 0 start the pass. The state change reaches the status
    // through the message thread, hence runUntil.
    host.playTransport (transport, 0, 40);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return processor.getStatus().state == WorkflowState::RecordingActive; }));
    EXPECT_EQ (processor.getStatus().stateMessage, textRecording());

    // Bars 1 to 8 end exactly at the end of block 1499.
    host.playTransport (transport, 40 * 512, transport.sampleOfBar (9) / 512 - 40);
    // The call above continued from block 40 for sampleOfBar(9) / 512 - 40 blocks, which is 1460
    // of the 1500 blocks. These stopped blocks start exactly at bar 9, so the pass ends on a bar
    // line.
    host.playTransport (transport, transport.sampleOfBar (9), 4, false);

    // The timeline is finalised off the audio thread, so the test waits for it before reading.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return processor.getSessionTimeline()->isValid(); }));
    const auto timeline = processor.getSessionTimeline();
    EXPECT_EQ (timeline->totalBars, 8);
    // The last map entry, the start of bar 8, may differ from the transport's own position by up
    // to one 512-sample block.
    EXPECT_NEAR ((double) timeline->barSampleMap.back().sample, (double) transport.sampleOfBar (8), 512.0);
    // Exactly one start line at sample 0 means the pass began once, at the first block, and later
    // blocks did not restart it.
    EXPECT_EQ (countLines ("[state] RecordPass active engine=cubase-rec-deferred-v5 startSample=0"), 1);
    EXPECT_EQ (countLines ("[record] pass ok engine=cubase-rec-deferred-v5"), passesBefore + 1);
    EXPECT_GT (processor.getStatus().barEventCount, 0);

    // The stored timeline is handed to generation at once.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return processor.getGenerationRunId() == 1; }));

    // A project saved with it opens with it again: a recorded timeline fits its own bars.
    EXPECT_TRUE (timeline->isConsistent());
    // Round trip through the host's state blob: a fresh processor restoring it must end with the
    // same number of bar entries.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    CuewrightAudioProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (reopened.getSessionTimeline()->barSampleMap.size(), timeline->barSampleMap.size());
}

TEST_F (RecordPass, NoPassStartsOutsideASteinbergHostOrWithATimeline)
{
    // Each of these host kinds plays four bars and stops. runFor then gives any posted message 100
    // ms to arrive, so a pass that started late would still show in the checks.
    for (const auto kind : { HostKind::logic, HostKind::protools, HostKind::generic })
    {
        SCOPED_TRACE (hostKindLabel (kind));
        forceHostKind (kind);
        CuewrightAudioProcessor processor;
        SimulatedHost host (processor, 44100.0, 512);
        playAndStop (host, SimulatedTransport::steady (44100.0, 120.0), 4);
        MessagePump::runFor (100);
        EXPECT_FALSE (processor.getSessionTimeline()->isValid());
        EXPECT_EQ (processor.getStatus().state, WorkflowState::Idle);
    }

    // Two stored bars of 88200 samples, 2 s each at 44100 Hz, 176400 in all. Playing four bars
    // over them must leave the count at 2, so a pass does not replace a timeline already there.
    forceHostKind (HostKind::cubase);
    CuewrightAudioProcessor processor;
    SessionTimeline stored;
    stored.totalBars = 2;
    stored.totalSamples = 176400;
    stored.barSampleMap = { { 1, 0 }, { 2, 88200 } };
    processor.storeSessionTimeline (stored);

    SimulatedHost host (processor, 44100.0, 512);
    playAndStop (host, SimulatedTransport::steady (44100.0, 120.0), 4);
    MessagePump::runFor (100);
    EXPECT_EQ (processor.getSessionTimeline()->totalBars, 2);
}

TEST_F (RecordPass, APassThatYieldsNoTimelineFallsBackToIdle)
{
    forceHostKind (HostKind::cubase);
    CuewrightAudioProcessor processor;
    SimulatedHost host (processor, 48000.0, 512);
    const auto transport = SimulatedTransport::steady (48000.0, 120.0);

    // A host that gives only seconds: nothing to find bars from.
    const auto failuresBefore = countLines ("[record] finalizeTimeline failed");
    // 300 blocks of 512 are 3.2 s at 48000 Hz. The stopped blocks then begin at sample 153600.
    // Both calls report the position only in seconds.
    host.playTransport (transport, 0, 300, true, HostFields::timeInSeconds);
    host.playTransport (transport, 300 * 512, 4, false, HostFields::timeInSeconds);

    // Waits on the failure line rather than on the state, because Idle is also the state before
    // any pass started.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return countLines ("[record] finalizeTimeline failed") > failuresBefore; }))
        << "the pass was not finished";
    EXPECT_FALSE (processor.getSessionTimeline()->isValid());
    EXPECT_EQ (processor.getStatus().state, WorkflowState::Idle);
}

TEST_F (RecordPass, AnImportAbortsARunningPass)
{
    forceHostKind (HostKind::cubase);
    CuewrightAudioProcessor processor;
    SimulatedHost host (processor, 48000.0, 512);
    // Forty playing blocks with no stop leave the pass running when the import abort arrives.
    host.playTransport (SimulatedTransport::steady (48000.0, 120.0), 0, 40);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return processor.getStatus().state == WorkflowState::RecordingActive; }));

    // The abort logs one line per pass it ends. The second call below, with no pass running, must
    // add none and leave the status at Idle with the export hint.
    const auto before = countLines ("[import] Aborting active recording pass for MIDI import");
    processor.abortRecordPassForImport();
    EXPECT_EQ (countLines ("[import] Aborting active recording pass for MIDI import"), before + 1);

    processor.abortRecordPassForImport(); // nothing running any more
    EXPECT_EQ (countLines ("[import] Aborting active recording pass for MIDI import"), before + 1);
    EXPECT_EQ (processor.getStatus().state, WorkflowState::Idle);
    EXPECT_EQ (processor.getStatus().stateMessage, textExportMidiHint());
}

TEST_F (RecordPass, ClosingTheWindowMidPassKeepsRecordingAndThePassBecomesTheTimeline)
{
    forceHostKind (HostKind::cubase);
    CuewrightAudioProcessor processor;
    SimulatedHost host (processor, 48000.0, 512);
    const auto transport = SimulatedTransport::steady (48000.0, 120.0);
    // The editor exists before the pass so it can be closed while the pass runs; the processor
    // outlives it.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    host.playTransport (transport, 0, 40);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return processor.getStatus().state == WorkflowState::RecordingActive; }));

    editor.reset(); // the user closes the window while the pass plays on

    host.playTransport (transport, 40 * 512, transport.sampleOfBar (9) / 512 - 40);
    host.playTransport (transport, transport.sampleOfBar (9), 4, false);

    // Recording went on without the window: the pass still ends at bar 9 and yields 8 bars.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return processor.getSessionTimeline()->isValid(); }));
    EXPECT_EQ (processor.getSessionTimeline()->totalBars, 8);

    // Generation is background work, stopped with the window: the session waits for the user.
    MessagePump::deliverPosted();
    // Posted messages were flushed first, so a generation request would already have run if one
    // had been queued. Run id 0 means none was, and the status stays at Recorded asking for a
    // click.
    EXPECT_EQ (processor.getGenerationRunId(), 0);
    EXPECT_EQ (processor.getStatus().state, WorkflowState::Recorded);
    EXPECT_EQ (processor.getStatus().stateMessage, textClickGenerateCues());
}

TEST_F (RecordPass, TheAudioThreadFeedsAPassWithoutAllocating)
{
    forceHostKind (HostKind::cubase);
    CuewrightAudioProcessor processor;
    SimulatedHost host (processor, 48000.0, 512);
    const auto transport = SimulatedTransport::steady (48000.0, 120.0);

    // Eight blocks start the pass outside the measured window, so what happens when a pass begins
    // is not counted.
    host.playTransport (transport, 0, 8); // the pass starts
    // Counts allocations inside processBlock over the next 400 blocks, 204800 samples or about 4.3
    // s at 48000 Hz, while the pass records.
    const auto before = host.getProcessBlockAllocations();
    host.playTransport (transport, 8 * 512, 400);
    const auto allocations = host.getProcessBlockAllocations() - before;

    EXPECT_EQ (allocations, 0u);
}

TEST_F (RecordPass, APassIsKeptExactlyWhenASavedProjectWouldRestoreItAndRefusedWithTheReasonOtherwise)
{
    // At 7999 Hz a pass was kept, generated and reported ready, and the project saved with it
    // opened without its timeline.
    const struct
    {
        // Sample rate the pass runs at, and whether its timeline must be kept. The cases sit on
        // both sides of 8000 and 768000 Hz: of them, only 8000 and 768000 keep a pass.
        double rate;
        bool kept;
    } cases[] = { { 7999.0, false }, { 8000.0, true }, { 768000.0, true }, { 768001.0, false } };

    forceHostKind (HostKind::cubase);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        CuewrightAudioProcessor processor;
        SimulatedHost host (processor, c.rate, 512);
        processor.stopAllWork(); // no generation: only what the pass keeps is looked at
        // The prefix is shared by the ok line and by the refused cases here, so the wait below
        // ends either way.
        const auto passesBefore = countLines ("[record] pass ");

        playAndStop (host, SimulatedTransport::steady (c.rate, 120.0), 4);
        ASSERT_TRUE (MessagePump::runUntil ([&] { return countLines ("[record] pass ") > passesBefore; })) << "the pass was not finished";
        // Delivers what the pass posted after its log line, such as the status change, before the
        // status is read.
        MessagePump::deliverPosted();

        EXPECT_EQ (processor.getSessionTimeline()->isValid(), c.kept);

        if (! c.kept)
        {
            // A refused pass is reported as an Error naming the sample rate, not as Idle, and it
            // leaves no timeline.
            EXPECT_EQ (processor.getStatus().state, WorkflowState::Error);
            EXPECT_EQ (processor.getStatus().stateMessage, textRecordingSampleRateNotKept());
            continue;
        }

        // A kept pass must also survive saving and reopening. The reopened processor's work is
        // stopped too, so only its restored timeline is checked.
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        CuewrightAudioProcessor reopened;
        reopened.stopAllWork();
        reopened.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_TRUE (reopened.getSessionTimeline()->isValid()) << "the reopened project lost its timeline";
    }
}
