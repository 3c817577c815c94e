/*
 * Tests the processor's session state: storing, resetting and clearing a SessionTimeline, and what
 * getStatus publishes after each step. It also checks the cue files on disk that belong to a
 * session's slot number. Each test gets a fresh processor from the fixture, with English as the
 * interface language so state messages compare with the text functions.
 */
#include "engine/CuewrightAudioProcessor.h"

#include "cues/CueFiles.h"
#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/UiLanguage.h"

#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
    // Builds a timeline with one map entry at the start of each bar, every bar 2 s long (88200
    // samples at 44100 Hz). It has two tempo entries and three time-signature entries, which give
    // the change counts checked below.
    SessionTimeline timelineOf (int bars, double sampleRate = 44100.0)
    {
        SessionTimeline timeline;
        timeline.sampleRate = sampleRate;
        timeline.totalBars = bars;
        timeline.totalSamples = (juce::int64) (sampleRate * 2.0) * bars;
        timeline.tempoChanges = { { 1, 1.0, 120.0, 120.0 }, { 3, 1.0, 90.0, 90.0 } };
        timeline.timeSigChanges = { { 1, 4, 4 }, { 2, 3, 4 }, { 4, 4, 4 } };
        timeline.barEventCount = bars;

        for (int bar = 1; bar <= bars; ++bar)
            timeline.barSampleMap.push_back ({ bar, (juce::int64) (sampleRate * 2.0) * (bar - 1) });

        return timeline;
    }

    struct Session : ::testing::Test
    {
        TemporaryUserFolders folders;
        CuewrightAudioProcessor processor;

        void SetUp() override { setUiLanguage (UiLanguage::english); }
    };
} // namespace

TEST_F (Session, StoringATimelinePublishesItsFigures)
{
    processor.storeSessionTimeline (timelineOf (12, 48000.0));

    const auto status = processor.getStatus();
    EXPECT_TRUE (status.hasTimeline);
    EXPECT_EQ (status.totalBars, 12);
    // 2 s at 48000 Hz is 96000 samples a bar.
    EXPECT_EQ (status.totalSamples, 96000 * 12);
    EXPECT_EQ (status.sampleRate, 48000.0);
    EXPECT_EQ (status.barEventCount, 12);
    // The published counts are one less than the list lengths: 2 tempo entries give 1 and 3
    // signature entries give 2.
    EXPECT_EQ (status.tempoChangeCount, 1);
    EXPECT_EQ (status.timeSigChangeCount, 2);
}

TEST_F (Session, StoringATimelineClampsTheCustomEndBarSilently)
{
    processor.storeSessionTimeline (timelineOf (200));
    // A custom end bar of 100 is kept while the timeline has 200 bars.
    processor.setBarAnnouncementOptions ({ true, false, 1, true, 100 });
    ASSERT_EQ (processor.getStatus().settings.barOptions.customEndBar, 100);
    const auto logBefore = DebugLog::instance().getText();

    // A shorter timeline pulls the end bar down to its last bar, 64, without writing a log line.
    processor.storeSessionTimeline (timelineOf (64));

    EXPECT_EQ (processor.getStatus().settings.barOptions.customEndBar, 64);
    EXPECT_EQ (DebugLog::instance().getText(), logBefore);
}

TEST_F (Session, ClearingRenderedCuesFallsBackFromReadyAndKeepsTheMessage)
{
    processor.storeSessionTimeline (timelineOf (4));
    // Recorded and then Ready, so clearing the cues has a Ready state to fall back from; the Ready
    // message is what must survive.
    processor.setStage (WorkflowState::Recorded, textTimelineImportedFromMidi());
    processor.setStage (WorkflowState::Ready, "ready for a while");

    processor.clearRenderedCues();

    const auto status = processor.getStatus();
    EXPECT_EQ (status.state, WorkflowState::Recorded);
    EXPECT_EQ (status.stateMessage, "ready for a while");
    EXPECT_FALSE (status.hasCueAudio);
    EXPECT_TRUE (status.outputWavPath.isEmpty());
}

TEST_F (Session, ResettingKeepsTheLastFiguresButNotTheTimeline)
{
    processor.storeSessionTimeline (timelineOf (7, 48000.0));
    const auto revision = processor.getStatus().revision;

    // Reset drops the timeline, its summary, its bar-event count and the settings-page rows, but
    // keeps totalBars and sampleRate as last published, and raises revision.
    processor.resetSession();

    const auto status = processor.getStatus();
    EXPECT_FALSE (status.hasTimeline);
    EXPECT_EQ (status.totalBars, 7);
    EXPECT_EQ (status.sampleRate, 48000.0);
    EXPECT_TRUE (status.timelineSummary.isEmpty());
    EXPECT_EQ (status.barEventCount, 0);
    EXPECT_GT (status.revision, revision);
    EXPECT_EQ (status.state, WorkflowState::Idle);
    EXPECT_EQ (status.stateMessage, textExportMidiHint());
    EXPECT_FALSE (processor.getSessionTimeline()->isValid());
    EXPECT_TRUE (processor.getSettingsPanelInfo().rows.empty());
}

TEST_F (Session, ClearingDeletesOnlyTheSessionsCueFiles)
{
    processor.storeSessionTimeline (timelineOf (4));
    // The first session given a slot gets number 1.
    const auto slot = processor.ensureCueSlotId();
    ASSERT_EQ (slot, 1);

    // Four files: this session's cue, another slot's cue, analysis.json in the cue folder and an
    // unrelated file beside it. Clearing removes the own cue with its folder and the analysis, and
    // keeps the other two.
    const auto own = cueFileForNumber (slot);
    own.getParentDirectory().createDirectory();
    own.replaceWithText ("cue");
    const auto otherSession = cueFileForNumber (2);
    otherSession.getParentDirectory().createDirectory();
    otherSession.replaceWithText ("another session's cue");
    const auto analysis = cueBaseFolder().getChildFile ("analysis.json");
    analysis.replaceWithText ("{}");
    const auto unrelated = cueBaseFolder().getChildFile ("my notes.txt");
    unrelated.replaceWithText ("keep me");

    processor.clearSession();

    EXPECT_FALSE (own.exists());
    EXPECT_FALSE (own.getParentDirectory().exists());
    EXPECT_FALSE (analysis.exists());
    EXPECT_TRUE (otherSession.existsAsFile());
    EXPECT_TRUE (unrelated.existsAsFile());
    EXPECT_EQ (processor.getCueSlotId(), 0);
    EXPECT_EQ (processor.getStatus().state, WorkflowState::Idle);
    EXPECT_TRUE (DebugLog::instance().getText().contains ("] Session cleared"));

    // The next session takes the smallest free number again.
    processor.storeSessionTimeline (timelineOf (4));
    EXPECT_EQ (processor.ensureCueSlotId(), 1);
}
