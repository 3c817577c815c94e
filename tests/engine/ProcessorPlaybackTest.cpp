// Cue playback through the processor's audio callback, driven by a simulated host.
//
// Most tests play a "probe" cue track whose every sample holds its own index, so an output sample
// says exactly which sample of the track was played. The synced-playback tests at the end play a
// track generated with the build's speech pack and check every bar's cue onset.

#include "engine/CuewrightAudioProcessor.h"

#include "cues/CueFiles.h"
#include "cues/SpeechPackFile.h"
#include "engine/HostKind.h"
#include "support/EngineTexts.h"
#include "support/UiLanguage.h"

#include "harness/HeldCueAudioLoad.h"
#include "harness/MessagePump.h"
#include "harness/PlaybackProject.h"
#include "harness/SimulatedHost.h"
#include "harness/TemporaryUserFolders.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
    using Position = juce::AudioPlayHead::PositionInfo;

    //==============================================================================
    // The probe track: sample i holds (i + 1) / 2^24, exact in a float for every i below 2^24. A
    // shifted probe holds (i + shift + 1) / 2^24 instead, so it reads as another track.
    constexpr double probeScale = 16777216.0;
    // This is the value probeIndex yields for a zero sample: 0 × 2^24 rounds to 0, and minus one
    // gives -1. Any silent output sample decodes to exactly this marker, which never collides with
    // a real track index, since those start at 0.
    constexpr juce::int64 silence = -1;

    // Builds a mono buffer of `length` samples. With shift 0, sample 0 holds 1/2^24 and sample 99
    // holds 100/2^24. Keep i + shift + 1 at or below 2^24 so every value decodes back exactly.
    juce::AudioBuffer<float> probeTrack (int length, int shift = 0)
    {
        juce::AudioBuffer<float> track (1, length);

        for (int i = 0; i < length; ++i)
            track.setSample (0, i, (float) ((i + shift + 1) / probeScale));

        return track;
    }

    /** The track sample an output sample carries; `silence` for 0. */
    juce::int64 probeIndex (float value)
    {
        // Inverts probeTrack: 100/2^24 scales to 100 and yields index 99. Rounding to nearest
        // rather than truncating keeps a value a hair below an integer from decoding one too low.
        // For a shifted probe the decoded index is i + shift, which is how a rewritten track is
        // told apart.
        return (juce::int64) std::llround (value * probeScale) - 1;
    }

    /** What one block played: per channel, the track index of each sample. */
    using PlayedBlock = std::vector<std::vector<juce::int64>>;

    // The result is channel-major: block[ch][i] is the index carried by sample i of channel ch.
    // Two blocks compare equal only when every channel and every sample match.
    PlayedBlock decode (const juce::AudioBuffer<float>& output)
    {
        PlayedBlock block ((size_t) output.getNumChannels());

        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
                block[(size_t) ch].push_back (probeIndex (output.getSample (ch, i)));

        return block;
    }

    /** Indices `first`, `first + 1`, ... on every channel (or silence throughout for `silence`). */
    PlayedBlock expectedBlock (int channels, int blockSize, juce::int64 first)
    {
        // Every channel gets the same run, so a comparison also checks that identical content
        // reaches all output channels. For first = 1000 and blockSize 3, each channel is {1000,
        // 1001, 1002}.
        PlayedBlock block ((size_t) channels);

        for (auto& channel : block)
            for (int i = 0; i < blockSize; ++i)
                channel.push_back (first == silence ? silence : first + i);

        return block;
    }

    //==============================================================================
    /** A processor under a simulated host, with a session restored from the project map and the
        probe as its cue track. */
    struct ProbeSession
    {
        // Every argument has a default, so `ProbeSession s;` gives 48 kHz, 512-sample blocks,
        // stereo output, an empty render setting and the project map's own timeline. `timeline`
        // replaces that timeline, for example with a later analysis start. `trackLength` shortens
        // the probe below the timeline.
        explicit ProbeSession (double rate = 48000.0, int blockSize = 512, int channels = 2,
                               const juce::var& render = {}, std::optional<SessionTimeline> timeline = std::nullopt,
                               std::optional<int> trackLength = std::nullopt)
            : transport (ProjectMap::withChanges().transport (rate)),
              session (timeline.has_value() ? *timeline : ProjectMap::withChanges().timeline (rate)),
              host (processor, rate, blockSize, channels)
        {
            // By default the probe is exactly as long as the session timeline, so every project
            // sample inside the timeline has a track sample at the same index.
            const auto length = trackLength.value_or ((int) session.totalSamples);
            // Writes the probe as cue file 1 at the session rate, then restores the session using
            // that file. The && skips the restore when the write returns an empty juce::File.
            // Tests assert `loaded` first, since a failed setup would otherwise show up as
            // unexplained silence.
            loaded = writeCueTrack (1, probeTrack (length), rate) != juce::File()
                  && restoreSessionWithCueTrack (processor, session, 1, render);
        }

        /** Plays one block at the position; returns what it played. */
        PlayedBlock playOne (std::optional<Position> position)
        {
            PlayedBlock played;
            // The same position is handed out for the single block, and the output callback
            // decodes that block into `played`.
            host.play (1, [position] (juce::int64) { return position; },
                       [&played] (juce::int64, const juce::AudioBuffer<float>& out) { played = decode (out); });
            return played;
        }

        // Must be declared before `host`: members are built in declaration order, and the host's
        // constructor receives this processor.
        CuewrightAudioProcessor processor;
        SimulatedTransport transport;
        // Kept so tests can read totalSamples and bar positions of the very timeline the processor
        // restored.
        SessionTimeline session;
        SimulatedHost host;
        bool loaded = false;
    };

    struct ProcessorPlayback : ::testing::Test
    {
        TemporaryUserFolders folders;

        // English is set before each test because several expectations compare state messages
        // against the English texts.
        void SetUp() override { setUiLanguage (UiLanguage::english); }
        // Tests that call forceHostKind rely on this to keep a forced kind from leaking into later
        // tests, even when an assertion ends a test early.
        void TearDown() override { forceHostKind (std::nullopt); }
    };
} // namespace

//==============================================================================
TEST_F (ProcessorPlayback, EachBlockPlaysTheTrackFromTheHostsSamplesElseSecondsElseBarOnEveryChannel)
{
    constexpr double rate = 48000.0;
    const auto transport = ProjectMap::withChanges().transport (rate);
    // Starts 12345 samples into bar 3, so the first case checks a block that begins well inside a
    // bar rather than on its downbeat.
    const auto inBar3 = transport.sampleOfBar (3) + 12345;

    // Builds a playing position that carries only a time in seconds, with no samples, bar count or
    // quarter-note fields.
    const auto seconds = [] (double s)
    {
        Position p;
        p.setIsPlaying (true);
        p.setTimeInSeconds (s);
        return p;
    };

    struct Case
    {
        const char* what;
        Position position;
        juce::int64 expected;
    };

    // The sample field says inBar3 while the seconds field claims 1.0 s. The block expected at
    // inBar3 shows that samples take precedence.
    Position samplesOverSeconds = positionCountingFromOne (transport, inBar3);
    samplesOverSeconds.setTimeInSeconds (1.0);

    // (inBar3 + 0.4) / rate seconds converts back to inBar3 + 0.4 samples, which rounds to inBar3.
    // The bar count of 5 points elsewhere and must be ignored. Likewise 0.6 extra rounds up to
    // inBar3 + 1 in the cases below.
    Position secondsOverBar = seconds ((inBar3 + 0.4) / rate);
    secondsOverBar.setBarCount (5);

    // Carries only "playing" and a bar count. The block is placed at the first sample of bar 5,
    // with no offset inside the bar.
    Position barOnly;
    barOnly.setIsPlaying (true);
    barOnly.setBarCount (5);

    // A quarter-note position with nothing else is not enough to place the track, so this case
    // expects silence.
    Position ppqOnly;
    ppqOnly.setIsPlaying (true);
    ppqOnly.setPpqPosition (10.0);

    // A full position whose bar count is overridden to 0. Bar 0 is treated as the count-in and
    // stays silent, even though the sample field lies in bar 3.
    Position countIn = positionCountingFromOne (transport, inBar3);
    countIn.setBarCount (0);

    // Negative samples lie before the project start, where there is no track sample, so the block
    // is silent.
    Position preRoll;
    preRoll.setIsPlaying (true);
    preRoll.setTimeInSamples (-256);

    // The cases run one after another on one session. Each expectation therefore also shows that a
    // block's own position replaces the previous block's, whatever order they come in.
    const Case cases[] = {
        { "every field, a block starting mid-bar", positionCountingFromOne (transport, inBar3), inBar3 },
        { "samples win over seconds", samplesOverSeconds, inBar3 },
        { "seconds only, rounded down", seconds ((inBar3 + 0.4) / rate), inBar3 },
        { "seconds only, rounded up", seconds ((inBar3 + 0.6) / rate), inBar3 + 1 },
        { "seconds win over the bar count", secondsOverBar, inBar3 },
        { "bar count 5 only: the first sample of bar 5", barOnly, transport.sampleOfBar (5) },
        { "bar count 5 with seconds withheld", positionCountingFromOne (transport, transport.sampleOfBar (5) + 700, true,
                                                                       HostFields::barCount | HostFields::bpm),
          transport.sampleOfBar (5) },
        { "a quarter-note position alone places nothing", ppqOnly, silence },
        { "a bar count of 0 is the count-in", countIn, silence },
        { "a pre-roll before the project start", preRoll, silence },
    };

    // Covers mono and stereo outputs. The probe is mono, and expectedBlock demands the same
    // indices on every output channel.
    for (const int channels : { 1, 2 })
    {
        ProbeSession s (rate, 512, channels);
        ASSERT_TRUE (s.loaded);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + ", " + juce::String (channels) + " channel(s)");
            EXPECT_EQ (s.playOne (c.position), expectedBlock (channels, 512, c.expected));
        }

        // A play head without a position after a stopped block (after a playing one, the position
        // is carried forward: see BlocksWithoutAPositionCarryTheLastOneForwardWhileTheHostPlays).
        s.playOne (positionCountingFromOne (s.transport, inBar3, false));
        // The stopped block played just before only sets up state and its output is discarded. A
        // block without a position then falls back on that stopped state.
        EXPECT_EQ (s.playOne (std::nullopt), expectedBlock (channels, 512, silence)) << "a play head without a position";
        // Checked once, after every case for this channel count: processBlock must not have
        // allocated in any of those blocks.
        EXPECT_EQ (s.host.getProcessBlockAllocations(), 0u);
    }
}

TEST_F (ProcessorPlayback, NothingSoundsWhileStoppedMutedSuspendedOrWithoutCueAudio)
{
    ProbeSession s;
    ASSERT_TRUE (s.loaded);
    // Sits 100 samples into bar 2, inside the probe. So `sounding` carries indices at to at + 511
    // on both channels, and `quiet` is silence throughout.
    const auto at = s.transport.sampleOfBar (2) + 100;
    const auto playing = positionCountingFromOne (s.transport, at);
    const auto sounding = expectedBlock (2, 512, at);
    const auto quiet = expectedBlock (2, 512, silence);

    EXPECT_EQ (s.playOne (playing), sounding);
    // Same sample with the host stopped gives silence: the playing flag alone decides.
    EXPECT_EQ (s.playOne (positionCountingFromOne (s.transport, at, false)), quiet) << "stopped";

    // Mute silences the output while the host position is still read, as the display check below
    // shows.
    s.processor.setPreviewMuted (true);
    EXPECT_EQ (s.playOne (playing), quiet) << "muted";
    EXPECT_TRUE (s.processor.getTransportDisplay().isPlaying) << "the rest of the callback runs on";
    s.processor.setPreviewMuted (false);
    // Unmuting restores sound at once, at the block's own position.
    EXPECT_EQ (s.playOne (playing), sounding) << "unmuted";

    // suspendProcessing(true) must silence the block. After resuming, the same position sounds
    // again.
    s.processor.suspendProcessing (true);
    EXPECT_EQ (s.playOne (playing), quiet) << "suspended";
    s.processor.suspendProcessing (false);
    EXPECT_EQ (s.playOne (playing), sounding);

    // Once the rendered cue audio is cleared there is nothing to play, so even a playing host at a
    // valid position gets silence.
    s.processor.clearRenderedCues();
    EXPECT_EQ (s.playOne (playing), quiet) << "cue audio dropped";
    EXPECT_EQ (s.host.getProcessBlockAllocations(), 0u);
}

TEST_F (ProcessorPlayback, ATrackMadeForAnotherSampleRateStaysSilentRatherThanPlayingOutOfPlace)
{
    ProbeSession s;
    ASSERT_TRUE (s.loaded);
    // Confirms the starting state, so the Error below can only come from the rate change.
    ASSERT_EQ (s.processor.getStatus().state, WorkflowState::Ready);
    const auto at = s.transport.sampleOfBar (2) + 100;
    const auto playing = positionCountingFromOne (s.transport, at);

    // The host switches its engine to 44.1 kHz: the 48 kHz track's samples no longer sit at the
    // host's samples, so nothing may sound until the cues are made again, and the status says why
    // instead of offering a track to play.
    s.processor.prepareToPlay (44100.0, 512);
    // Same project position as before, now silent: the 48 kHz track is not read into a 44.1 kHz
    // engine at all.
    EXPECT_EQ (s.playOne (playing), expectedBlock (2, 512, silence));
    EXPECT_EQ (s.processor.getStatus().state, WorkflowState::Error);
    EXPECT_EQ (s.processor.getStatus().stateMessage, textSampleRateDiffersImportAgain());
    EXPECT_TRUE (s.processor.getStatus().hasCueAudio) << "the track is kept for when the rate matches again";

    s.processor.prepareToPlay (48000.4, 512); // within a hertz, as generation allows
    // Playback resumes at `at` with no new session or track, and the status returns to Ready with
    // the generation-complete text.
    EXPECT_EQ (s.playOne (playing), expectedBlock (2, 512, at));
    EXPECT_EQ (s.processor.getStatus().state, WorkflowState::Ready);
    EXPECT_EQ (s.processor.getStatus().stateMessage, textGenerationComplete());
}

TEST_F (ProcessorPlayback, AProjectRestoredIntoAHostAtAnotherRateSaysSoUntilTheRateMatches)
{
    // Only a Steinberg host runs a record pass: everywhere else the advice is a new import.
    struct Case
    {
        HostKind host;
        // This is a pointer to a text getter rather than a string. Calling it after each language
        // switch yields the text in the language then current.
        juce::String (*advice)();
    };

    // Only HostKind::cubase expects textSampleRateDiffers. The other three kinds expect the
    // import-again text.
    const Case cases[] = {
        { HostKind::generic, textSampleRateDiffersImportAgain },
        { HostKind::logic, textSampleRateDiffersImportAgain },
        { HostKind::protools, textSampleRateDiffersImportAgain },
        { HostKind::cubase, textSampleRateDiffers },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (hostKindLabel (c.host));
        // The kind is forced only while the processor is built and cleared right after. The
        // differing expectations therefore depend on the kind the processor took at construction.
        forceHostKind (c.host);
        CuewrightAudioProcessor processor;
        forceHostKind (std::nullopt);

        // The engine runs at 44.1 kHz while the track and timeline are made at 48 kHz.
        SimulatedHost host (processor, 44100.0, 512);
        const auto timeline = ProjectMap::withChanges().timeline (48000.0);
        ASSERT_NE (writeCueTrack (1, probeTrack ((int) timeline.totalSamples), 48000.0), juce::File());
        ASSERT_TRUE (restoreSessionWithCueTrack (processor, timeline, 1));
        // The Error state may appear only after posted messages run, so the message loop is pumped
        // until it shows. The EXPECT below reports it if it never does.
        MessagePump::runUntil ([&] { return processor.getStatus().state == WorkflowState::Error; });

        EXPECT_EQ (processor.getStatus().state, WorkflowState::Error);
        EXPECT_EQ (processor.getStatus().stateMessage, c.advice());

        // Asking for the cues again says the same, in the interface's other language too.
        processor.requestGeneration();
        EXPECT_EQ (processor.getStatus().stateMessage, c.advice());
        setUiLanguage (UiLanguage::chinese);
        // relocalizeStateMessage rebuilds the stored message in the current language. Switching
        // back to English before the next iteration keeps the later English comparisons valid.
        processor.relocalizeStateMessage();
        EXPECT_EQ (processor.getStatus().stateMessage, c.advice());
        setUiLanguage (UiLanguage::english);
        processor.relocalizeStateMessage();

        // Preparing at the track's own rate clears the error with no further action.
        processor.prepareToPlay (48000.0, 512);
        EXPECT_EQ (processor.getStatus().state, WorkflowState::Ready);
        EXPECT_EQ (processor.getStatus().stateMessage, textGenerationComplete());
    }
}

TEST_F (ProcessorPlayback, ATrackHeldThroughAReleaseAtTheSameRatePlaysFromTheFirstBlockOfEveryLaterRender)
{
    // Ardour releases and prepares the plug-in around every export: each render must have its cues
    // from its first block, without waiting for the track to be loaded again.
    ProbeSession s;
    ASSERT_TRUE (s.loaded);
    // Taken before the renders, so the end can prove that no new job ran and the status revision
    // never moved.
    const auto jobsBefore = s.processor.getStartedJobCount();
    const auto statusBefore = s.processor.getStatus();

    // Each iteration releases and prepares at the same 48 kHz before its first block. Each render
    // then starts 64 samples into bar 1, 3 or 9.
    for (const auto bar : { 1, 3, 9 })
    {
        SCOPED_TRACE ("render from bar " + juce::String (bar));
        s.processor.releaseResources();
        s.processor.prepareToPlay (48000.0, 512);

        const auto at = s.transport.sampleOfBar (bar) + 64;
        EXPECT_EQ (s.playOne (positionCountingFromOne (s.transport, at)), expectedBlock (2, 512, at));
    }

    // Delivers posted messages first, so a load queued by any prepare would have raised the job
    // count before it is read.
    MessagePump::deliverPosted(); // a load asked for by a prepare would have started by now
    const auto status = s.processor.getStatus();
    EXPECT_EQ (s.processor.getStartedJobCount(), jobsBefore) << "nothing was loaded again";
    // An unchanged revision shows that the release/prepare cycles never rewrote the status.
    EXPECT_EQ (status.revision, statusBefore.revision);
    EXPECT_EQ (status.state, WorkflowState::Ready);
    EXPECT_TRUE (status.hasCueAudio);
    EXPECT_FALSE (status.cueAudioLoading);
    EXPECT_EQ (s.host.getProcessBlockAllocations(), 0u);
}

TEST_F (ProcessorPlayback, AnOfflineRenderStartedWhileTheTrackLoadsHasItsCuesFromTheFirstSample)
{
    // An export started right after the project opened, while its track was still loading, got
    // silence where the cues should be. Playback in real time never waits for the track.
    constexpr double rate = 48000.0;
    const auto transport = ProjectMap::withChanges().transport (rate);
    const auto session = ProjectMap::withChanges().timeline (rate);
    ASSERT_NE (writeCueTrack (1, probeTrack ((int) session.totalSamples), rate), juce::File());

    CuewrightAudioProcessor processor;
    SimulatedHost host (processor, rate, 512);
    // Holds the processor's cue-audio load before it reads the track, so the test decides when
    // loading may finish.
    HeldCueAudioLoad held (processor);
    restoreSession (processor, session, 1);
    // The restored session's load must reach the hold before any block plays; otherwise the test
    // cannot tell waiting from already loaded.
    ASSERT_TRUE (held.waitUntilHeld());

    // Plays `blocks` blocks from project sample 0, block b at b × 512. It sets the flag whenever
    // the host asks for a position, marking that the render has started.
    const auto playFromStart = [&] (int blocks, std::atomic<bool>& firstBlockAsked)
    {
        std::vector<PlayedBlock> played;
        host.play (blocks,
                   [&] (juce::int64 block)
                   {
                       firstBlockAsked = true;
                       return std::optional<Position> (positionCountingFromOne (transport, block * 512));
                   },
                   [&] (juce::int64, const juce::AudioBuffer<float>& out) { played.push_back (decode (out)); });
        return played;
    };

    std::atomic<bool> asked { false };
    // While the load is held, a real-time block is silent instead of waiting for the track.
    EXPECT_EQ (playFromStart (1, asked).front(), expectedBlock (2, 512, silence)) << "playback in real time waited";

    // The export: its first block is asked for while the load is still held; then it goes on.
    processor.setNonRealtime (true);
    std::atomic<bool> firstBlockAsked { false }, done { false };
    std::vector<PlayedBlock> exported;
    // The render runs on its own thread because its first block may wait for the load. Meanwhile
    // this thread must keep pumping messages and release the hold.
    std::thread render ([&]
    {
        exported = playFromStart (8, firstBlockAsked);
        done = true;
    });

    // Release only after the render has asked for its first block, so that block certainly starts
    // while the track is still held.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return firstBlockAsked.load(); }));
    held.release();
    // Allows up to 60 s for all 8 blocks. The join must come before `exported` is read, because
    // the render thread writes it.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return done.load(); }, 60000));
    render.join();

    ASSERT_EQ (exported.size(), 8u);

    // Every exported block, block 0 included, plays the probe from block × 512. The render got the
    // track rather than silence.
    for (int block = 0; block < 8; ++block)
        EXPECT_EQ (exported[(size_t) block], expectedBlock (2, 512, block * 512)) << "block " << block;
}

TEST_F (ProcessorPlayback, AReleaseFollowedByAnotherRateLoadsTheTrackAgainAndPlaysItOnlyOnceTheRateMatches)
{
    ProbeSession s;
    ASSERT_TRUE (s.loaded);
    const auto at = s.transport.sampleOfBar (2) + 100;
    const auto playing = positionCountingFromOne (s.transport, at);

    // Returns true only if all three hold: release plus prepare at `rate` starts a new load job,
    // the status reports loading without cue audio while the hold is in place, and the load then
    // completes. The hold is local, so it ends when the lambda returns, the early false return
    // included.
    const auto reloadsAfter = [&s] (double rate)
    {
        const auto jobs = s.processor.getStartedJobCount();
        HeldCueAudioLoad held (s.processor);
        s.processor.releaseResources();
        s.processor.prepareToPlay (rate, 512);

        // The track is loaded again, its status saying so meanwhile: the load is held before it
        // reads the track, however fast the machine.
        if (! held.waitUntilHeld())
            return false;

        // Read while the load is still held, so this cannot race with the load finishing.
        const auto loadingMeanwhile = s.processor.getStatus().cueAudioLoading && ! s.processor.getStatus().hasCueAudio;
        held.release();
        // After the release the load must finish within runUntil's default wait.
        const auto loaded = MessagePump::runUntil ([&]
        {
            const auto status = s.processor.getStatus();
            return ! status.cueAudioLoading && status.hasCueAudio;
        });
        // A rising job count shows that a fresh load ran, not a reuse of the old track.
        return loadingMeanwhile && loaded && s.processor.getStartedJobCount() > jobs;
    };

    // The track is loaded again under 44.1 kHz but remains a 48 kHz track, so it stays silent and
    // the import-again advice appears.
    EXPECT_TRUE (reloadsAfter (44100.0));
    EXPECT_EQ (s.playOne (playing), expectedBlock (2, 512, silence));
    EXPECT_EQ (s.processor.getStatus().state, WorkflowState::Error);
    EXPECT_EQ (s.processor.getStatus().stateMessage, textSampleRateDiffersImportAgain());

    // Back at 48 kHz another load runs, and the block at `at` sounds again.
    EXPECT_TRUE (reloadsAfter (48000.0));
    EXPECT_EQ (s.playOne (playing), expectedBlock (2, 512, at));
    EXPECT_EQ (s.processor.getStatus().state, WorkflowState::Ready);
    EXPECT_EQ (s.host.getProcessBlockAllocations(), 0u);
}

TEST_F (ProcessorPlayback, ACueFileRewrittenWhileReleasedIsLoadedAgainAndItsOldTrackNeverPlays)
{
    ProbeSession s;
    ASSERT_TRUE (s.loaded);
    const auto at = s.transport.sampleOfBar (2) + 100;
    const auto playing = positionCountingFromOne (s.transport, at);
    // This offset is added by the rewritten probe. Output sample i of the block then decodes to at
    // + 1000 + i instead of at + i.
    constexpr int shift = 1000;

    // The rewrite happens between release and prepare, while the processor holds no prepared
    // engine.
    s.processor.releaseResources();
    // Uses the same cue slot 1 as the first file, now filled with the shifted probe.
    const auto file = writeCueTrack (1, probeTrack ((int) s.session.totalSamples, shift), 48000.0);
    ASSERT_NE (file, juce::File());
    // A later time than the first file's, however quickly the two were written.
    ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (10.0)));
    // Preparing must notice the newer file.
    s.processor.prepareToPlay (48000.0, 512);

    // The first block after the prepare is silent: the old track must not sound while the new one
    // loads.
    EXPECT_EQ (s.playOne (playing), expectedBlock (2, 512, silence)) << "the old track is gone";
    // Plays a block on each round of the message loop until something sounds. The exact content is
    // checked on the next block.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return s.playOne (playing) != expectedBlock (2, 512, silence); }));
    // The indices prove the sound comes from the new file: track sample at + i holds (at + i +
    // 1000 + 1) / 2^24.
    EXPECT_EQ (s.playOne (playing), expectedBlock (2, 512, at + shift));
    EXPECT_EQ (s.processor.getStatus().state, WorkflowState::Ready);
}

TEST_F (ProcessorPlayback, NothingSoundsWhileARecordPassRecordsEvenWhenATrackArrives)
{
    // A pass is armed only without a timeline, and so without cue audio; a project restored while
    // the pass runs brings both, and the pass must still be heard as silence.
    forceHostKind (HostKind::cubase);
    // Built while the cubase kind is forced and with no timeline stored, which the later wait
    // shows is enough for a record pass to start.
    CuewrightAudioProcessor processor;
    const auto transport = ProjectMap::withChanges().transport (48000.0);
    SimulatedHost host (processor, 48000.0, 512);

    // `next` persists across playBlocks calls, so the second batch continues where the first
    // stopped, at 8 × 512 = 4096.
    juce::int64 next = 0;
    // `peak` is reset on each call. It becomes the largest magnitude over all channels of every
    // block in that call, via AudioBuffer::getMagnitude.
    const auto playBlocks = [&] (int blocks, float& peak)
    {
        peak = 0.0f;
        host.play (blocks,
                   [&] (juce::int64)
                   {
                       const auto position = positionCountingFromOne (transport, next);
                       next += 512;
                       return std::optional<Position> (position);
                   },
                   [&] (juce::int64, const juce::AudioBuffer<float>& out) { peak = std::max (peak, out.getMagnitude (0, 512)); });
    };

    float peak = 0.0f;
    playBlocks (8, peak);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return processor.getStatus().state == WorkflowState::RecordingActive; }));

    const auto timeline = ProjectMap::withChanges().timeline (48000.0);
    ASSERT_NE (writeCueTrack (1, probeTrack ((int) timeline.totalSamples), 48000.0), juce::File());
    // A timeline and a track now arrive while the pass records.
    ASSERT_TRUE (restoreSessionWithCueTrack (processor, timeline, 1));

    playBlocks (16, peak);
    // Any non-zero sample in the 16 blocks would show that the track sounded during the pass.
    EXPECT_EQ (peak, 0.0f);
    EXPECT_EQ (host.getProcessBlockAllocations(), 0u);
}

TEST_F (ProcessorPlayback, ABlockStraddlingTheEndOfTheTrackPlaysOnlyWhatTheTrackHolds)
{
    const auto timeline = ProjectMap::withChanges().timeline (48000.0);
    // With the default session the probe holds exactly `end` samples.
    const auto end = timeline.totalSamples;

    {
        SCOPED_TRACE ("a track as long as the timeline");
        ProbeSession s;
        ASSERT_TRUE (s.loaded);
        // A block starting 100 samples before the end: its first 100 samples carry end - 100 to
        // end - 1, and the other 412 must be silence.
        auto expected = expectedBlock (2, 512, end - 100);

        for (auto& channel : expected)
            std::fill (channel.begin() + 100, channel.end(), silence);

        EXPECT_EQ (s.playOne (positionCountingFromOne (s.transport, end - 100)), expected);
        // A block starting at the end plays nothing, and the display marks the position as past
        // the timeline's end.
        EXPECT_EQ (s.playOne (positionCountingFromOne (s.transport, end)), expectedBlock (2, 512, silence));
        EXPECT_TRUE (s.processor.getTransportDisplay().pastTimelineEnd);
    }

    {
        SCOPED_TRACE ("a track shorter than the timeline");
        // The track is 5000 samples shorter than the timeline, so here the track ends before the
        // timeline does.
        const auto length = (int) end - 5000;
        ProbeSession s (48000.0, 512, 2, {}, std::nullopt, length);
        ASSERT_TRUE (s.loaded);
        // Starting 37 samples before the track's end, 37 samples sound and 475 are silent.
        auto expected = expectedBlock (2, 512, length - 37);

        for (auto& channel : expected)
            std::fill (channel.begin() + 37, channel.end(), silence);

        EXPECT_EQ (s.playOne (positionCountingFromOne (s.transport, length - 37)), expected);
        // length + 1000 still lies 4000 samples inside the timeline, so this silence comes from
        // the track having ended.
        EXPECT_EQ (s.playOne (positionCountingFromOne (s.transport, length + 1000)), expectedBlock (2, 512, silence));
        EXPECT_EQ (s.host.getProcessBlockAllocations(), 0u);
    }
}

TEST_F (ProcessorPlayback, ALateRecordPassIsReadFromItsAnalysisStart)
{
    // A pass that began 2 s into the project: its bar 1 lies at 96000, and a host 1000 samples in
    // reads the track 1000 samples after the pass's start.
    auto late = ProjectMap::withChanges().timeline (48000.0);
    // Only the analysis start is moved; the rest of the timeline stays as the project map makes
    // it.
    late.analysisStartSample = 96000;

    ProbeSession s (48000.0, 512, 2, {}, late);
    ASSERT_TRUE (s.loaded);

    Position host;
    host.setIsPlaying (true);
    host.setTimeInSamples (1000);
    // A host at 1000 plays track samples from 96000 + 1000 = 97000 on.
    EXPECT_EQ (s.playOne (host), expectedBlock (2, 512, 97000));

    host.setTimeInSamples (150000);
    // At 150000 the expected block starts at track sample 150000 itself, not at 150000 + 96000.
    EXPECT_EQ (s.playOne (host), expectedBlock (2, 512, 150000));
}

TEST_F (ProcessorPlayback, AHostClaimingTheDownbeatOfBarOneFarFromItPlaysOnlyUnderLogic)
{
    // The host says "bar 1, beat 1" while its sample lies 2 s into the timeline.
    Position contradiction;
    contradiction.setIsPlaying (true);
    contradiction.setTimeInSamples (96000);
    contradiction.setBarCount (1);
    contradiction.setPpqPosition (0.0);
    contradiction.setPpqPositionOfLastBarStart (0.0);
    // Every field describes bar 1, beat 1 in 4/4 with quarter-note positions of 0, yet the sample
    // field says 96000, two seconds at 48 kHz.
    contradiction.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });

    // Each host kind gets a fresh session built while that kind is forced, and plays the same
    // shared position.
    for (const auto kind : { HostKind::logic, HostKind::cubase, HostKind::protools, HostKind::generic })
    {
        SCOPED_TRACE (hostKindLabel (kind));
        forceHostKind (kind);
        ProbeSession s;
        ASSERT_TRUE (s.loaded);
        // Only the logic kind follows the sample field to 96000; every other kind stays silent.
        EXPECT_EQ (s.playOne (contradiction), expectedBlock (2, 512, kind == HostKind::logic ? 96000 : silence));

        // Within one second of bar 1 the claim is believed.
        contradiction.setTimeInSamples (47000);
        // At 47000 samples, just under one second at 48 kHz, all four kinds play from 47000.
        EXPECT_EQ (s.playOne (contradiction), expectedBlock (2, 512, 47000));
        // Restored for the next host kind, since `contradiction` is shared across iterations.
        contradiction.setTimeInSamples (96000);
    }
}

TEST_F (ProcessorPlayback, AfterTheWindowClosesMidSongEveryLaterBarStillSoundsOnTime)
{
    // Users close plug-in windows during playback. The window's background work stops with it, but
    // the track plays on at the host's position, bar after bar, to the end of the song.
    ProbeSession s;
    ASSERT_TRUE (s.loaded);
    // Creating the editor makes it possible to stop the background work by destroying the editor
    // mid-song.
    std::unique_ptr<juce::AudioProcessorEditor> editor (s.processor.createEditor());

    // 1000 samples into bar 6, so bars 4 to 6 play before the close and bars 7 onwards after it.
    const auto closeAt = s.transport.sampleOfBar (6) + 1000;
    const auto end = s.session.totalSamples;
    juce::int64 next = s.transport.sampleOfBar (4);
    juce::int64 wrongBlocks = 0;
    std::vector<int> barsHeard;

    // Plays whole 512-sample blocks from `next` up to, but never past, `until`. It counts each
    // block whose indices differ from the probe at its place, and records each bar whose first
    // sample sounds with its own index. For example, with until - from = 1300, two blocks play and
    // `next` advances by 1024, so the next call starts exactly where this one stopped.
    const auto playUntil = [&] (juce::int64 until)
    {
        const auto from = next;
        const auto blocks = (until - from) / 512;
        next = from + blocks * 512;

        s.host.play (blocks,
                     [&] (juce::int64 block) { return std::optional<Position> (positionCountingFromOne (s.transport, from + block * 512)); },
                     [&] (juce::int64 block, const juce::AudioBuffer<float>& out)
                     {
                         // Project sample of this block's first output sample; the callback's
                         // block numbers restart at 0 on every host.play call.
                         const auto start = from + block * 512;

                         if (decode (out) != expectedBlock (2, 512, start))
                             ++wrongBlocks;

                         // The first sample of a bar, played where the host reached it.
                         for (int bar = 1; bar <= 16; ++bar)
                             if (const auto at = s.transport.sampleOfBar (bar) - start; at >= 0 && at < 512
                                                                                         && probeIndex (out.getSample (0, (int) at)) == start + at)
                                 barsHeard.push_back (bar);
                     });
    };

    playUntil (closeAt);
    editor.reset();
    ASSERT_TRUE (s.processor.isShuttingDown()) << "the background work stopped with the window";

    // Only bars heard after the close count toward the final check.
    barsHeard.clear();
    playUntil (end);

    EXPECT_EQ (wrongBlocks, 0);
    // Bars 7 through 16 must each be heard once and in order: none lost after the close.
    EXPECT_EQ (barsHeard, (std::vector<int> { 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 }));
    EXPECT_EQ (s.host.getProcessBlockAllocations(), 0u);
}

TEST_F (ProcessorPlayback, BlocksWithoutAPositionCarryTheLastOneForwardWhileTheHostPlays)
{
    // LV2 hosts send the play position only when it changes other than by playing on, and JUCE 7's
    // LV2 wrapper forgets it after every block: a block may come without one while the song plays.
    ProbeSession s (96000.0, 1024);
    ASSERT_TRUE (s.loaded);
    // A fixed seed makes the same blocks go without a position on every run.
    juce::Random random (1403);
    const auto from = s.transport.sampleOfBar (3) + 333;
    // Stopping two blocks short of the end leaves room for the position-less block played after
    // the run, which must still fall inside the track.
    const auto blocks = (s.session.totalSamples - from) / 1024 - 2;
    juce::int64 wrongBlocks = 0, withheld = 0;

    s.host.play (blocks,
                 [&] (juce::int64 block) -> std::optional<Position>
                 {
                     // Block 0 always has a position, so there is one to carry forward. Every
                     // later block has a one-in-three chance of getting none.
                     if (block > 0 && random.nextInt (3) == 0)
                     {
                         ++withheld;
                         return std::nullopt;
                     }

                     return positionCountingFromOne (s.transport, from + block * 1024);
                 },
                 [&] (juce::int64 block, const juce::AudioBuffer<float>& out)
                 {
                     // Expected indices follow block × 1024 whether or not the block had a
                     // position, so a carried block must advance by exactly one block length.
                     if (decode (out) != expectedBlock (2, 1024, from + block * 1024))
                         ++wrongBlocks;
                 });

    // Guards that the seed really withheld enough positions to exercise the carry.
    EXPECT_GT (withheld, 100);
    EXPECT_EQ (wrongBlocks, 0) << "every block, with or without a position, plays the track at its place";

    // A position given again wins at once (a locate); a stopped host is not carried forward.
    const auto located = s.transport.sampleOfBar (9) + 77;
    // The run's last block was blocks - 1, so a carried block continues at from + blocks × 1024.
    EXPECT_EQ (s.playOne (std::nullopt), expectedBlock (2, 1024, from + blocks * 1024));
    EXPECT_EQ (s.playOne (positionCountingFromOne (s.transport, located)), expectedBlock (2, 1024, located));
    EXPECT_EQ (s.playOne (std::nullopt), expectedBlock (2, 1024, located + 1024));
    // A stopped position replaces the carried one. Both following position-less blocks stay
    // silent, so the stopped state is carried, not the last playing position.
    s.playOne (positionCountingFromOne (s.transport, located + 2048, false));
    EXPECT_EQ (s.playOne (std::nullopt), expectedBlock (2, 1024, silence));
    EXPECT_EQ (s.playOne (std::nullopt), expectedBlock (2, 1024, silence));
    EXPECT_EQ (s.host.getProcessBlockAllocations(), 0u);
}

//==============================================================================
TEST_F (ProcessorPlayback, TheTransportFiguresFollowTheHostAndAreTextOnlyForTheReader)
{
    CuewrightAudioProcessor processor;
    const auto transport = ProjectMap::withChanges().transport (48000.0);
    SimulatedHost host (processor, 48000.0, 512);
    // Only a timeline is stored, with no cue track; the display figures need none.
    processor.storeSessionTimeline (ProjectMap::withChanges().timeline (48000.0));

    // Plays one block at `position` and returns the display the processor holds afterwards.
    const auto show = [&] (const Position& position)
    {
        host.play (1, [position] (juce::int64) { return std::optional<Position> (position); });
        return processor.getTransportDisplay();
    };

    const auto before = processor.getTransportDisplay();
    EXPECT_TRUE (before.bpmText.isEmpty()) << "no texts before the first block";
    EXPECT_TRUE (before.timeSigText.isEmpty());

    // Sits 100 samples into bar 12, where the expected tempo text is "140" and the meter "6/8".
    auto inBar12 = positionCountingFromOne (transport, transport.sampleOfBar (12) + 100);
    auto d = show (inBar12);
    EXPECT_TRUE (d.isPlaying);
    EXPECT_EQ (d.bpmText, "140");
    EXPECT_EQ (d.timeSigText, "6/8");
    EXPECT_EQ (d.hostBar, 12);
    EXPECT_EQ (d.displayBar, 12);
    EXPECT_TRUE (d.displayBarValid);
    EXPECT_FALSE (d.customStartApplied);
    EXPECT_TRUE (d.hasPpqPosition);
    EXPECT_DOUBLE_EQ (d.ppqPosition, *inBar12.getPpqPosition());

    // A tempo beyond any integer is written out as it is (nullptr: juce::String with one decimal).
    struct TempoCase { double bpm; const char* text; };

    // The tempo text rounds to one decimal and drops a trailing ".0": 120.004 gives "120" and
    // 97.46 gives "97.5". A value as large as 1.0e300 is expected in juce::String's one-decimal
    // form. The 60 case must stay last, because the bare position below expects 60 as the kept
    // tempo.
    for (const auto& c : { TempoCase { 120.004, "120" }, TempoCase { 97.46, "97.5" }, TempoCase { 97.5, "97.5" },
                           TempoCase { 1.0e300, nullptr }, TempoCase { 60.0, "60" } })
    {
        inBar12.setBpm (c.bpm);
        d = show (inBar12);
        EXPECT_EQ (d.bpmText, c.text != nullptr ? juce::String (c.text) : juce::String (c.bpm, 1)) << c.bpm;
        EXPECT_TRUE (d.hasBpm);
        EXPECT_DOUBLE_EQ (d.bpm, c.bpm);
    }

    // Carries only samples and a quarter-note position, with no tempo or meter. Both texts show
    // dashes while hostBar still comes from the timeline.
    auto bare = positionCountingFromOne (transport, transport.sampleOfBar (12) + 100, true,
                                         HostFields::timeInSamples | HostFields::ppqPosition);
    d = show (bare);
    EXPECT_EQ (d.bpmText, "--");
    EXPECT_FALSE (d.hasBpm);
    EXPECT_DOUBLE_EQ (d.bpm, 60.0) << "the last tempo is kept";
    EXPECT_EQ (d.timeSigText, "--/--");
    EXPECT_EQ (d.hostBar, 12) << "the bar comes from the timeline";

    // 10 samples into bar 17 lies past the timeline's end. The display bar is then 0 and marked
    // invalid.
    d = show (positionCountingFromOne (transport, transport.sampleOfBar (17) + 10));
    EXPECT_TRUE (d.pastTimelineEnd);
    EXPECT_EQ (d.displayBar, 0);
    EXPECT_FALSE (d.displayBarValid);

    // A stopped host at the start of bar 3 clears both bar figures and the quarter-note flag. The
    // meter text then reads "4/4".
    d = show (positionCountingFromOne (transport, transport.sampleOfBar (3), false));
    EXPECT_FALSE (d.isPlaying);
    EXPECT_EQ (d.displayBar, 0);
    EXPECT_EQ (d.hostBar, 0);
    EXPECT_FALSE (d.hasPpqPosition);
    EXPECT_FALSE (d.pastTimelineEnd);
    EXPECT_FALSE (d.atProjectStart) << "a stored timeline is never at the record pass's start";
    EXPECT_EQ (d.timeSigText, "4/4");

    EXPECT_EQ (host.getProcessBlockAllocations(), 0u);
}

TEST_F (ProcessorPlayback, WithACustomStartBarTheDisplayCountsFromIt)
{
    // The render settings travel as a var holding this object. release() hands ownership to the
    // var built from it.
    auto render = std::make_unique<juce::DynamicObject>();
    render->setProperty ("announceBars", true);
    render->setProperty ("useCustomStartBar", true);
    render->setProperty ("customStartBar", 9);
    ProbeSession s (48000.0, 512, 2, juce::var (render.release()));
    ASSERT_TRUE (s.loaded);

    s.playOne (positionCountingFromOne (s.transport, s.transport.sampleOfBar (12) + 100));
    auto d = s.processor.getTransportDisplay();
    EXPECT_EQ (d.hostBar, 12);
    // The display counts bar 9 as 1, so host bar 12 shows 12 - 9 + 1 = 4.
    EXPECT_EQ (d.displayBar, 4);
    EXPECT_TRUE (d.displayBarValid);
    EXPECT_TRUE (d.customStartApplied);

    s.playOne (positionCountingFromOne (s.transport, s.transport.sampleOfBar (5) + 100));
    d = s.processor.getTransportDisplay();
    EXPECT_EQ (d.hostBar, 5);
    // Bar 5 precedes the custom start, so there is no valid display bar, though the custom start
    // still counts as applied.
    EXPECT_EQ (d.displayBar, 0);
    EXPECT_FALSE (d.displayBarValid);
    EXPECT_TRUE (d.customStartApplied);

    s.playOne (positionCountingFromOne (s.transport, s.transport.sampleOfBar (9)));
    d = s.processor.getTransportDisplay();
    // The start bar's own first sample shows bar 1.
    EXPECT_EQ (d.displayBar, 1);
    EXPECT_TRUE (d.displayBarValid);
}

TEST_F (ProcessorPlayback, AStoppedSteinbergHostWithoutATimelineShowsTheProjectStart)
{
    forceHostKind (HostKind::cubase);
    CuewrightAudioProcessor processor;
    // A steady 120 BPM transport with no stored timeline, so the start flag depends on the stopped
    // host's sample.
    const auto transport = SimulatedTransport::steady (48000.0, 120.0);
    SimulatedHost host (processor, 48000.0, 512);

    // Plays one stopped block at `sample` and returns whether the display reports the project
    // start.
    const auto show = [&] (juce::int64 sample)
    {
        host.play (1, [&] (juce::int64) { return std::optional<Position> (positionCountingFromOne (transport, sample, false)); });
        return processor.getTransportDisplay().atProjectStart;
    };

    // Samples 0 and 2048 count as the start and 2049 no longer does, so the boundary sits at 2048.
    EXPECT_TRUE (show (0));
    EXPECT_TRUE (show (2048));
    EXPECT_FALSE (show (2049));
}

//==============================================================================
TEST_F (ProcessorPlayback, TheAudioThreadNeitherAllocatesNorTearsWhileTheSessionChangesUnderIt)
{
    // The message thread replaces the timeline, reloads the track and reads the transport figures
    // while the audio thread plays. Every block must be silence or a run of consecutive track
    // samples, equal on both channels, and processBlock must never allocate.
    ProbeSession s (48000.0, 256);
    ASSERT_TRUE (s.loaded);

    const auto timeline = s.session;
    auto late = timeline;
    // An alternative timeline with analysis start 48000, so each store really changes what the
    // audio thread reads.
    late.analysisStartSample = 48000;

    std::atomic<bool> stop { false };
    // These counters are written by the audio thread and read here after the join; atomics keep
    // every access well defined.
    std::atomic<int> torn { 0 }, sounding { 0 }, blocks { 0 };
    const auto length = timeline.totalSamples;

    // Plays batches of 64 blocks until stopped. Positions march through the timeline in steps of
    // 256 and wrap back modulo its length.
    std::thread audio ([&]
    {
        juce::int64 next = 0;

        while (! stop.load())
        {
            s.host.play (64,
                         [&] (juce::int64)
                         {
                             const auto position = positionCountingFromOne (s.transport, next);
                             next = (next + 256) % length;
                             return std::optional<Position> (position);
                         },
                         [&] (juce::int64, const juce::AudioBuffer<float>& out)
                         {
                             ++blocks;
                             // Channel 0's first sample decides the block's kind: silence, or a
                             // run starting at `first`.
                             const auto first = probeIndex (out.getSample (0, 0));

                             for (int i = 0; i < out.getNumSamples(); ++i)
                             {
                                 const auto left = probeIndex (out.getSample (0, i));
                                 const auto right = probeIndex (out.getSample (1, i));
                                 // A sample passes if both channels agree and, in a sounding
                                 // block, it is first + i or silence; a silent block must stay
                                 // silent throughout. The first failing sample counts the block as
                                 // torn once and stops checking it.
                                 const auto ok = left == right && (first == silence ? left == silence
                                                                                    : (left == first + i || left == silence));

                                 if (! ok)
                                 {
                                     ++torn;
                                     return;
                                 }
                             }

                             // Counted to show that the track really sounded while the session
                             // changed.
                             if (first != silence)
                                 ++sounding;
                         });
        }
    });

    const auto until = juce::Time::getMillisecondCounter() + 1500;

    for (int round = 0; juce::Time::getMillisecondCounter() < until; ++round)
    {
        // Alternates between the two timelines every round.
        s.processor.storeSessionTimeline (round % 2 == 0 ? late : timeline);
        // Read only to exercise concurrent access from this thread; the result is discarded.
        const auto display = s.processor.getTransportDisplay();
        juce::ignoreUnused (display);

        // Every tenth round loads the cue audio again while blocks play.
        if (round % 10 == 0)
            s.processor.loadRenderedCueAudio();

        // Runs posted messages for 2 ms between rounds.
        MessagePump::runFor (2);
    }

    // Stop is only checked between batches, so the audio loop finishes its current 64 blocks
    // before exiting.
    stop = true;
    audio.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (sounding.load(), 0);
    // More than 100 blocks ensures the audio thread really overlapped the changes.
    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (s.host.getProcessBlockAllocations(), 0u);
}

//==============================================================================
// Synced playback of a generated cue track.

namespace
{
    // The speech pack's path comes from the build's CUEWRIGHT_DEFAULT_SPEECH_PACK definition;
    // SetUp asserts that the file exists.
    const juce::File defaultPack { CUEWRIGHT_DEFAULT_SPEECH_PACK };

    // Reads a file's first channel into a mono buffer using JUCE's basic formats. When no reader
    // opens the file it returns an empty buffer, which the caller rejects through its sample-count
    // check.
    juce::AudioBuffer<float> readMono (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
        // Reads the left channel only into the single buffer channel, starting at file sample 0.
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
        return buffer;
    }

    /** Where output sample o came from: the span of the host's path it was played in. */
    struct PlayedSpan
    {
        juce::int64 outputStart = 0;  ///< first output sample of the span
        juce::int64 projectStart = 0; ///< the project sample played there
        // Number of output samples in the span, which equals the number of consecutive project
        // samples it plays.
        juce::int64 length = 0;
    };

    /** Rounds a length up to whole blocks, so that every jump of the host falls between blocks. */
    juce::int64 wholeBlocks (juce::int64 length, int blockSize)
    {
        // Integer ceiling to a multiple of blockSize: 1000 with 512 gives (1000 + 511) / 512 × 512
        // = 1024, while 1024 stays 1024.
        return (length + blockSize - 1) / blockSize * blockSize;
    }

    /** A host path of spans; each span's length is made a whole number of blocks. */
    std::vector<PlayedSpan> pathOf (std::vector<std::pair<juce::int64, juce::int64>> startAndLength, int blockSize)
    {
        // Lays spans end to end in output time. With blocks of 512, {(100000, 1000), (5000, 600)}
        // gives {0, 100000, 1024} then {1024, 5000, 1024}. Rounding up makes each span play a
        // little past the length asked for.
        std::vector<PlayedSpan> spans;
        juce::int64 out = 0;

        for (const auto& [start, length] : startAndLength)
        {
            spans.push_back ({ out, start, wholeBlocks (length, blockSize) });
            out += spans.back().length;
        }

        return spans;
    }

    /** The first sample in [from, to) of `samples` whose magnitude exceeds `threshold`; -1 for none. */
    juce::int64 firstAbove (const std::vector<float>& samples, juce::int64 from, juce::int64 to, float threshold)
    {
        // Clamps [from, to) to the buffer, so a negative `from` or a `to` past the end searches
        // only existing samples.
        for (auto i = std::max<juce::int64> (0, from); i < std::min<juce::int64> (to, (juce::int64) samples.size()); ++i)
            if (std::abs (samples[(size_t) i]) > threshold)
                return i;

        return -1;
    }

    /** Checks every bar whose start the path plays: the first sound near it lies within 2 ms of
        where the host reached the bar, after a moment of silence (unless the host jumped right
        onto the bar's start). */
    void expectCueOnsetsAtBars (const std::vector<float>& output, const std::vector<PlayedSpan>& path,
                                const SimulatedTransport& transport, int bars, float threshold)
    {
        // At 48 kHz the tolerance is 96 samples, `before` is 480 and `after` is 2400.
        const auto rate = transport.getSampleRate();
        const auto tolerance = 0.002 * rate;
        const auto before = (juce::int64) std::llround (0.010 * rate);
        const auto after = (juce::int64) std::llround (0.050 * rate);
        int checked = 0;

        for (const auto& span : path)
        {
            for (int bar = 1; bar <= bars; ++bar)
            {
                const auto barStart = transport.sampleOfBar (bar);

                // A bar is checked only if its start and the 50 ms after it are played within this
                // span. A bar reached again after a jump is checked again in that later span.
                if (barStart < span.projectStart || barStart + after > span.projectStart + span.length)
                    continue;

                // Output position where the exact, possibly fractional, bar start lands: the
                // span's first output sample plus the bar's distance from the span's project
                // start. For example, span {1024, 5000, ...} and a bar at 5300.5 give 1324.5.
                const auto expected = (double) span.outputStart + (transport.exactSampleOfBar (bar) - (double) span.projectStart);
                // The search starts 10 ms early, but never before the span's first output sample,
                // since earlier output belongs to another part of the path.
                const auto windowStart = std::max (span.outputStart, (juce::int64) std::floor (expected) - before);
                // The search runs up to 50 ms past the expected sample. The 2 ms tolerance is then
                // checked on whatever onset is found.
                const auto onset = firstAbove (output, windowStart, (juce::int64) expected + after, threshold);

                SCOPED_TRACE ("bar " + juce::String (bar) + " played at output sample " + juce::String (expected, 1));
                // An ASSERT here ends only this helper call, not the calling test.
                ASSERT_GE (onset, 0) << "no cue";
                EXPECT_LE (std::abs ((double) onset - expected), tolerance);

                // Skipped only when the window is clamped to the span start and the span itself
                // begins on this bar. There the cue may sound from the span's very first sample.
                if (windowStart != span.outputStart || barStart != span.projectStart)
                {
                    // An onset strictly after windowStart means the window's first sample was
                    // below the threshold.
                    EXPECT_GT (onset, windowStart) << "sound already before the bar";
                }

                ++checked;
            }
        }

        // Keeps a path that checks no bar at all from passing.
        EXPECT_GT (checked, 0);
    }

    struct SyncedPlayback : ::testing::TestWithParam<double>
    {
        TemporaryUserFolders folders;

        void SetUp() override
        {
            setUiLanguage (UiLanguage::english);
            // Fails setup, naming the path, when the build's pack is missing.
            ASSERT_TRUE (defaultPack.existsAsFile()) << defaultPack.getFullPathName();
            // Points the processor at the default pack for the whole test; TearDown clears the
            // override with an empty juce::File.
            overrideSpeechPackFile (defaultPack);
        }

        void TearDown() override { overrideSpeechPackFile ({}); }
    };
} // namespace

TEST_P (SyncedPlayback, EveryBarsCueSoundsWithinTwoMillisecondsOfItsBarAtAnyBlockSizeFromMidBarAndAfterSeeks)
{
    const auto rate = GetParam();
    const auto project = ProjectMap::withChanges();
    const auto transport = project.transport (rate);
    const auto timeline = project.timeline (rate);

    // Generate once at this rate, as after an import; each block size then reopens the project.
    juce::MemoryBlock state;
    juce::AudioBuffer<float> track;
    {
        // The generator lives in its own scope and is destroyed before the playback processors are
        // built; its state and written track outlive it.
        CuewrightAudioProcessor generator;
        SimulatedHost host (generator, rate, 512);
        generator.storeSessionTimeline (timeline);
        generator.requestGeneration();

        // Waits up to 120 s for either outcome, so a failure reports the Error message below
        // rather than just a timeout.
        ASSERT_TRUE (MessagePump::runUntil ([&]
        {
            const auto status = generator.getStatus();
            return status.state == WorkflowState::Error || (status.state == WorkflowState::Ready && status.hasCueAudio);
        }, 120000));
        ASSERT_EQ (generator.getStatus().state, WorkflowState::Ready) << generator.getStatus().stateMessage;

        // The written track, read back mono, is the reference every played sample is compared to.
        track = readMono (juce::File (generator.getOutputWavPath()));
        ASSERT_GT (track.getNumSamples(), 0);
        // Each block size's processor restores this state, as a host reopening the project would.
        generator.getStateInformation (state);
    }

    const auto trackLength = (juce::int64) track.getNumSamples();
    // The onset threshold is 0.001 of the track's peak, but at least 1e-5; a peak of 0.5 gives
    // 5e-4.
    const auto threshold = std::max (1.0e-5f, 1.0e-3f * track.getMagnitude (0, 0, track.getNumSamples()));
    const auto* trackSamples = track.getReadPointer (0);
    // Length of bar `bar` in samples, from the transport's integer bar starts.
    const auto barLength = [&] (int bar) { return transport.sampleOfBar (bar + 1) - transport.sampleOfBar (bar); };
    const auto end = timeline.totalSamples;

    // The track itself: the reference the played output must reproduce.
    {
        SCOPED_TRACE ("the generated track");
        // The whole track is treated as one span whose output and project positions coincide. The
        // generated cues must meet the onset rule themselves before playback is judged against
        // them.
        expectCueOnsetsAtBars (std::vector<float> (trackSamples, trackSamples + trackLength),
                               { { 0, 0, trackLength } }, transport, project.bars, threshold);
    }

    // The sizes include 441 and 1000, which are not powers of two, so block edges land at varied
    // places relative to bars.
    for (const int blockSize : { 64, 128, 256, 441, 512, 1000, 1024, 2048 })
    {
        CuewrightAudioProcessor processor;
        SimulatedHost host (processor, rate, blockSize);
        // Restoring state must bring the track back; the wait below lasts until it is loaded.
        processor.setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_TRUE (MessagePump::runUntil ([&] { const auto s = processor.getStatus(); return s.hasCueAudio && ! s.cueAudioLoading; }));

        // 37 % of the way into bar 2, so playback starts inside a bar.
        const auto midBar2 = transport.sampleOfBar (2) + barLength (2) * 37 / 100;

        // The first path plays from mid bar 2 through the end and three blocks beyond it. The
        // second jumps backwards twice, the last jump landing exactly on bar 7, where the onset
        // check allows sound from the span's first sample.
        const std::pair<const char*, std::vector<PlayedSpan>> scenarios[] = {
            { "from mid bar 2 on past the end", pathOf ({ { midBar2, end - midBar2 + 3 * blockSize } }, blockSize) },
            { "seeks back: mid bar 6 to 10, back to mid bar 3, back onto the start of bar 7",
              pathOf ({ { transport.sampleOfBar (6) + barLength (6) * 61 / 100, barLength (6) * 4 },
                        { transport.sampleOfBar (3) + barLength (3) / 4, transport.sampleOfBar (8) - transport.sampleOfBar (3) },
                        { transport.sampleOfBar (7), end - transport.sampleOfBar (7) } },
                      blockSize) },
        };

        for (const auto& [what, path] : scenarios)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (blockSize) + " samples, " + what);

            // Total output length. Every span is whole blocks, so this divides evenly into blocks.
            const auto played = path.back().outputStart + path.back().length;
            std::vector<float> output ((size_t) played, 0.0f);
            std::vector<juce::int64> projectSampleOfBlock;
            juce::int64 mismatches = 0, firstMismatch = -1, unequalChannels = 0, wrongBars = 0;

            // Maps an output sample to the project sample the host plays there. Past the last span
            // it returns that span's end.
            const auto projectSampleAt = [&path] (juce::int64 out)
            {
                for (const auto& span : path)
                    if (out < span.outputStart + span.length)
                        return span.projectStart + (out - span.outputStart);

                return path.back().projectStart + path.back().length;
            };

            // The bar the display should show: the last barSampleMap entry at or before the
            // sample. It is 0 before the first entry and at or past the timeline's end.
            const auto expectedBarAt = [&timeline] (juce::int64 sample)
            {
                juce::int32 bar = 0;

                for (const auto& entry : timeline.barSampleMap)
                    if (sample >= entry.sample)
                        bar = entry.bar;

                return sample >= timeline.totalSamples ? 0 : bar;
            };

            // Each block's position is the project sample at its first output sample. Since spans
            // are whole blocks, no block straddles a jump.
            host.play (played / blockSize,
                       [&] (juce::int64 block) -> std::optional<Position>
                       {
                           return positionCountingFromOne (transport, projectSampleAt (block * blockSize));
                       },
                       [&] (juce::int64 block, const juce::AudioBuffer<float>& out)
                       {
                           const auto firstOut = block * blockSize;
                           const auto start = projectSampleAt (firstOut);

                           for (int i = 0; i < blockSize; ++i)
                           {
                               const auto value = out.getSample (0, i);
                               const auto source = start + i;
                               // Within the track the output must be bit-identical to the
                               // generated track; past its end it must be exactly zero.
                               const auto wanted = source < trackLength ? trackSamples[source] : 0.0f;
                               output[(size_t) (firstOut + i)] = value;

                               // The post-increment records only the first mismatching output
                               // sample.
                               if (value != wanted && mismatches++ == 0)
                                   firstMismatch = firstOut + i;

                               if (out.getSample (1, i) != value)
                                   ++unequalChannels;
                           }

                           // The figures follow the host through every jump.
                           if (processor.getTransportDisplay().displayBar != expectedBarAt (start))
                               ++wrongBars;
                       });

            EXPECT_EQ (mismatches, 0) << "first at output sample " << firstMismatch;
            EXPECT_EQ (unequalChannels, 0);
            EXPECT_EQ (wrongBars, 0);
            // Beyond the sample-exact match, each bar's cue onset is checked where the host
            // reached it in output time.
            expectCueOnsetsAtBars (output, path, transport, project.bars, threshold);
        }

        // Checked once per block size, after both paths have played.
        EXPECT_EQ (host.getProcessBlockAllocations(), 0u);
    }
}

// Names each instance by its rate as an integer followed by "Hz", for example 44100Hz.
INSTANTIATE_TEST_SUITE_P (Rates, SyncedPlayback, ::testing::Values (44100.0, 48000.0, 96000.0),
                          [] (const ::testing::TestParamInfo<double>& rate) { return std::to_string ((int) rate.param) + "Hz"; });
