// The status refresh: the display rows' texts and their priorities, the enabled controls of every
// workflow state, and the minimum showing times of the generating display and the busy overlay,
// driven by the window's injectable clock.

#include "editor/EditorLayoutHelpers.h"
#include "editor/EditorStatusTexts.h"
#include "cues/SpeechPackRegistry.h"
#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/HeldCueAudioLoad.h"
#include "harness/MessagePump.h"
#include "harness/PlaybackProject.h"
#include "harness/SimulatedHost.h"
#include "harness/SteadyTimeline.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WaveformViewTestAccess.h"
#include "harness/WindowStates.h"
#include "engine/HostKind.h"
#include "engine/MidiImport.h"
#include "support/EngineTexts.h"
#include "support/InterfaceLabels.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

namespace
{
using Access = EditorTestAccess;

/** A clock the test moves, and the delayed calls the window asks for, kept until the test runs
    them. */
struct ManualClock
{
    // A millisecond count the test sets by hand; tests add small offsets such as 100, 250 or 5000
    // to it and compare what the editor does at each instant against the start it recorded.
    juce::uint32 now = 100000;
    // Each entry keeps the delay the editor asked for and the call itself; nothing here ever runs
    // a call, so a test decides when a follow-up happens by invoking the stored call after moving
    // now.
    std::vector<std::pair<int, std::function<void()>>> delayed;

    // Both hooks capture this, so the ManualClock must stay alive for as long as the editor may
    // still read its clock or schedule a delayed call.
    void install (CuewrightAudioProcessorEditor& editor)
    {
        // Replaces the editor's time source and its delayed-call scheduler, so timer and overlay
        // logic becomes deterministic: time moves only when a test writes to now.
        auto& clock = Access::displayClock (editor);
        clock.now = [this]
        { return now; };
        clock.callAfterDelay = [this] (int delayMs, std::function<void()> call)
        { delayed.emplace_back (delayMs, std::move (call)); };
    }
};

// The folders member is constructed before each test body and destroyed after it, so each test
// gets a fresh set.
struct EditorStatus : ::testing::Test
{
    TemporaryUserFolders folders;
};

// Sets five of the snapshot's fields and leaves the rest, including the tempo and time signature
// texts, at their defaults.
TransportDisplay transportWith (bool playing, bool valid, int bar, bool atStart, bool pastEnd)
{
    TransportDisplay transport;
    transport.isPlaying = playing;
    transport.displayBarValid = valid;
    transport.displayBar = bar;
    transport.atProjectStart = atStart;
    transport.pastTimelineEnd = pastEnd;
    return transport;
}
} // namespace

// The rows fix the rule order: past the end beats the project start, since the first row has both
// flags and expects the not-recorded text. Both rules apply only to the host kind of the first
// rows; every other combination falls through to the state's message.
TEST_F (EditorStatus, TheStatusLineTakesTheFirstRuleThatHolds)
{
    ProcessorStatus status;
    status.stateMessage = "the state's message";

    struct Row
    {
        bool atStart, pastEnd;
        HostKind host;
        juce::String expected;
    };

    const Row rows[] = {
        { true, true, HostKind::cubase, textCurrentBarNotRecorded() },
        { false, true, HostKind::cubase, textCurrentBarNotRecorded() },
        // No record pass elsewhere: no advice to clear and re-record an imported timeline.
        { false, true, HostKind::generic, "the state's message" },
        { false, true, HostKind::logic, "the state's message" },
        { false, true, HostKind::protools, "the state's message" },
        { true, false, HostKind::cubase, textAlreadyAtProjectStart() },
        { true, false, HostKind::generic, "the state's message" }, // only a Steinberg host starts a pass there
        { true, false, HostKind::logic, "the state's message" },
        { false, false, HostKind::cubase, "the state's message" },
    };

    // The failure message prints both flags and the host kind as an int, so a failing row can be
    // found in the table.
    for (const auto& row : rows)
        EXPECT_EQ (statusLineText (status, transportWith (false, false, 0, row.atStart, row.pastEnd), row.host), row.expected)
            << row.atStart << row.pastEnd << (int) row.host;
}

// Only the status's state is set per row; everything else comes from the transport snapshot, the
// host kind and the overlay flag.
TEST_F (EditorStatus, TheBarDisplayTakesTheFirstRuleThatHolds)
{
    struct Row
    {
        bool overlay, atStart, pastEnd, playing, valid;
        int bar;
        HostKind host;
        WorkflowState state;
        juce::String expected;
    };

    // Read top-down: an active overlay empties the text even with every other flag set; past the
    // end only the first host kind shows the not-recorded text, others show readiness; a valid bar
    // while playing shows its number even at the project start for a generic host; otherwise the
    // state picks ready, recording or not ready.
    const Row rows[] = {
        { true, true, true, true, true, 12, HostKind::cubase, WorkflowState::Ready, {} },
        { false, true, true, true, true, 12, HostKind::cubase, WorkflowState::Ready, textPleasePlay() },
        { false, false, true, true, false, 0, HostKind::cubase, WorkflowState::Ready, textNotRecorded() },
        { false, false, true, true, false, 0, HostKind::cubase, WorkflowState::Recorded, textNotRecorded() },
        // Past the end of an imported timeline: the readiness text, as when stopped.
        { false, false, true, true, false, 0, HostKind::generic, WorkflowState::Ready, textReady() },
        { false, false, true, true, false, 0, HostKind::logic, WorkflowState::Ready, textReady() },
        { false, false, true, true, false, 0, HostKind::protools, WorkflowState::Recorded, textReady() },
        { false, false, true, true, false, 0, HostKind::generic, WorkflowState::Error, textNotReady() },
        { false, true, false, true, true, 12, HostKind::generic, WorkflowState::Ready, textBarNumber (12) },
        { false, false, false, true, true, 1, HostKind::cubase, WorkflowState::RecordingActive, textBarNumber (1) },
        { false, false, false, true, false, 0, HostKind::cubase, WorkflowState::RecordingActive, textRecording() },
        { false, false, false, false, false, 0, HostKind::cubase, WorkflowState::RecordingActive, textNotReady() },
        { false, false, false, false, true, 7, HostKind::generic, WorkflowState::Ready, textReady() },
        { false, false, false, true, false, 0, HostKind::generic, WorkflowState::Recorded, textReady() },
        { false, false, false, false, false, 0, HostKind::generic, WorkflowState::Idle, textNotReady() },
        { false, false, false, false, false, 0, HostKind::generic, WorkflowState::Generating, textNotReady() },
        { false, false, false, false, false, 0, HostKind::generic, WorkflowState::Error, textNotReady() },
    };

    for (const auto& row : rows)
    {
        ProcessorStatus status;
        status.state = row.state;
        EXPECT_EQ (barDisplayText (status, transportWith (row.playing, row.valid, row.bar, row.atStart, row.pastEnd), row.host, row.overlay),
                   row.expected)
            << "row with expected text \"" << row.expected << "\"";
    }
}

TEST_F (EditorStatus, TheTransportLineKeepsItsSeparatorsWhateverTheHostGives)
{
    struct Row
    {
        juce::String bpm, timeSig;
        bool playing;
        juce::String expected;
    };

    // The same rows run under both languages: only the playing or stopped word comes from the
    // language, while the BPM suffix and the two-space separators are fixed, so empty or
    // placeholder host texts still leave three fields.
    for (auto language : { UiLanguage::english, UiLanguage::chinese })
    {
        setUiLanguage (language);

        const Row rows[] = {
            { "120", "4/4", true, "120 BPM  |  4/4  |  " + textPlaying() },
            { "97.5", "6/8", false, "97.5 BPM  |  6/8  |  " + textStopped() },
            { {}, {}, false, " BPM  |    |  " + textStopped() },              // before the first audio block
            { "--", "--/--", true, "-- BPM  |  --/--  |  " + textPlaying() }, // the host gives neither
            { "140", {}, true, "140 BPM  |    |  " + textPlaying() },
        };

        for (const auto& row : rows)
        {
            TransportDisplay transport;
            transport.bpmText = row.bpm;
            transport.timeSigText = row.timeSig;
            transport.isPlaying = row.playing;
            EXPECT_EQ (transportLineText (transport), row.expected);
        }
    }

    // The language stays set after the loop, and the playing word is compared with its UTF-8
    // bytes, so the table above is known to have run with a non-ASCII word.
    setUiLanguage (UiLanguage::chinese);
    EXPECT_EQ (textPlaying(), juce::String (juce::CharPointer_UTF8 ("\xe6\x92\xad\xe6\x94\xbe\xe4\xb8\xad")));
}

// Each row makes a fresh window, so no control state carries over from the row before.
TEST_F (EditorStatus, EveryWorkflowStateEnablesItsControls)
{
    struct Row
    {
        ShownState state;
        bool generate, mute, clear, settingsChanges;
    };

    const Row rows[] = {
        { ShownState::idle, false, false, false, true },
        { ShownState::recorded, true, false, true, true },
        { ShownState::generating, false, false, false, false },
        { ShownState::ready, true, true, true, true },
        { ShownState::error, false, false, true, true },
    };

    for (const auto& row : rows)
    {
        HeadlessEditor window;
        auto& editor = window.editor();
        // ASSERT stops the whole test if the window cannot be put in the row's state, since every
        // check after it would be meaningless.
        ASSERT_TRUE (putWindowInState (window.processor(), editor, row.state));
        editor.refreshStatus();

        const auto name = shownStateName (row.state);
        EXPECT_EQ (Access::generateButton (editor).isEnabled(), row.generate) << name;
        EXPECT_EQ (Access::muteToggle (editor).isEnabled(), row.mute) << name;
        EXPECT_EQ (Access::clearButton (editor).isEnabled(), row.clear) << name;

        // Generating is the only row with settingsChanges false, so it alone disables the tabs,
        // the settings panel and every settings toggle.
        for (auto* control : std::initializer_list<juce::Component*>{ &Access::workTab (editor), &Access::settingsTab (editor), &Access::settingsPanel (editor), &Access::readingModeBox (editor), &Access::announceBarsToggle (editor), &Access::tempoPreviewToggle (editor), &Access::timeSigPreviewToggle (editor), &Access::useCustomStartBarToggle (editor), &Access::useCustomEndBarToggle (editor) })
            EXPECT_EQ (control->isEnabled(), row.settingsChanges) << name << " " << control->getName();

        // The bar sliders also need their switch on.
        EXPECT_FALSE (Access::customStartBarSlider (editor).isEnabled()) << name;
        // Both the toggle's shown state and the processor's stored option are turned on, the
        // toggle without notifying its listeners, before the refresh decides whether the slider is
        // enabled.
        Access::useCustomStartBarToggle (editor).setToggleState (true, juce::dontSendNotification);
        // The immediately invoked lambda copies the current bar options and flips one flag,
        // leaving the others as stored.
        window.processor().setBarAnnouncementOptions ([&]
                                                      { auto o = window.processor().getStatus().settings.barOptions; o.useCustomStartBar = true; return o; }());
        editor.refreshStatus();
        EXPECT_EQ (Access::customStartBarSlider (editor).isEnabled(), row.settingsChanges) << name;

        // A locked row dims the start-bar label to 0.45 alpha instead of hiding it; the 0.01
        // tolerance allows for float rounding.
        const auto expectedAlpha = row.settingsChanges ? 1.0f : 0.45f;
        EXPECT_NEAR (Access::customStartBarLabel (editor).getAlpha(), expectedAlpha, 0.01f) << name;
    }
}

TEST_F (EditorStatus, TheBarSlidersKeepAValidRangeAndOfferOnlyTheTimelinesBarsInEveryState)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    auto& processor = window.processor();

    struct Step
    {
        const char* name;
        std::function<bool()> enter;
        int lastEndBar;
    };

    // Each step enters a state and gives the highest end bar the slider should then offer: 1
    // without a timeline, otherwise the timeline's bar count.
    const Step steps[] = {
        { "a fresh window without a timeline", [] { return true; }, 1 },
        { "a timeline of one bar", [&] { return putWindowInState (processor, editor, ShownState::recorded, 1); }, 1 },
        { "a timeline of twelve bars", [&] { return putWindowInState (processor, editor, ShownState::recorded, 12); }, 12 },
        { "a ready cue track of three bars", [&] { return putWindowInState (processor, editor, ShownState::ready, 3); }, 3 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        ASSERT_TRUE (step.enter());
        editor.refreshStatus();

        auto& start = Access::customStartBarSlider (editor);
        auto& end = Access::customEndBarSlider (editor);

        for (auto* slider : { &start, &end })
        {
            EXPECT_LT (slider->getMinimum(), slider->getMaximum());
            EXPECT_EQ (slider->getMinimum(), 1.0);
            EXPECT_EQ (slider->getInterval(), 1.0);
        }

        // Only the timeline's bars can be chosen, whether typed, stepped or set.
        end.setValue (step.lastEndBar + 5.0, juce::dontSendNotification);
        EXPECT_EQ (end.getValue(), (double) step.lastEndBar);
        end.setValue (0.0, juce::dontSendNotification);
        EXPECT_EQ (end.getValue(), 1.0);
        end.setValue (step.lastEndBar + 0.6, juce::dontSendNotification);
        EXPECT_EQ (end.getValue(), (double) step.lastEndBar);

        // The start bar likewise, up to 9999 without a timeline.
        const auto lastStartBar = window.processor().getStatus().hasTimeline ? (double) step.lastEndBar : 9999.0;
        start.setValue (20000.0, juce::dontSendNotification);
        EXPECT_EQ (start.getValue(), lastStartBar);
        // Puts the start slider back at 1 so the next step begins from a known value.
        start.setValue (1.0, juce::dontSendNotification);
    }
}

TEST_F (EditorStatus, RestoredCustomBarsAreShownAsTheyAreStored)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    auto& processor = window.processor();
    // A 16-bar recording, so stored custom bars beyond it can be seen cut to 16.
    const auto recording = juce::JSON::toString (writeTimelineJson (makeImportedSessionTimeline (steadyTimeline (16), 0)), true);

    for (const juce::String start : { "17", "0", "2147483647", "9" })
    {
        SCOPED_TRACE (start);
        // The start value is spliced into the state text unquoted, so each string becomes a JSON
        // number, including the largest 32-bit int.
        const auto state = R"({"render": {"announceBars": true, "useCustomStartBar": true, "customStartBar": )" + start
                           + R"(, "useCustomEndBar": true, "customEndBar": 17}, "recording": )" + recording + "}";
        processor.setStateInformation (state.toRawUTF8(), (int) state.getNumBytesAsUTF8());
        editor.refreshStatus();

        const auto stored = processor.getStatus().settings.barOptions;
        EXPECT_EQ (Access::customStartBarSlider (editor).getValue(), (double) stored.customStartBar);
        EXPECT_EQ (Access::customEndBarSlider (editor).getValue(), (double) stored.customEndBar);
        EXPECT_TRUE (Access::useCustomStartBarToggle (editor).getToggleState());
        EXPECT_TRUE (Access::useCustomEndBarToggle (editor).getToggleState());
        // Worked cases against the 16-bar timeline: 9 stays 9, 0 rises to 1, and both 17 and
        // 2147483647 are cut to 16; the end bar of 17 is cut to 16 as well.
        EXPECT_EQ (stored.customStartBar, start == "9" ? 9 : start == "0" ? 1 : 16);
        EXPECT_EQ (stored.customEndBar, 16);
    }
}

// A running record pass disables clear and generate but leaves settings such as the reading mode
// box enabled.
TEST_F (EditorStatus, ARecordPassThatRunsLocksNothingButTheClearButton)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    ASSERT_TRUE (putWindowInState (window.processor(), editor, ShownState::recorded));
    window.processor().setStage (WorkflowState::RecordingActive, textRecording());
    editor.refreshStatus();

    EXPECT_FALSE (Access::clearButton (editor).isEnabled());
    EXPECT_FALSE (Access::generateButton (editor).isEnabled());
    EXPECT_TRUE (Access::readingModeBox (editor).isEnabled());
}

TEST_F (EditorStatus, TheMuteSwitchServesAnExistingCueFileBeforeItsAudioIsLoaded)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    const auto timeline = makeImportedSessionTimeline (steadyTimeline (2), 0);
    juce::AudioBuffer<float> track (1, (int) timeline.totalSamples);
    track.clear();
    ASSERT_NE (writeCueTrack (1, track, timeline.sampleRate, 16), juce::File());

    // The load's result has not been delivered yet: no message is run before the refresh.
    restoreSessionWithCueTrack (window.processor(), timeline, 1, {}, 0);
    // Confirms the audio is not yet counted as loaded, so the mute switch's enabled state has to
    // come from the cue file written above rather than from loaded audio.
    ASSERT_FALSE (window.processor().getStatus().hasCueAudio);
    editor.refreshStatus();
    EXPECT_TRUE (Access::muteToggle (editor).isEnabled());
}

TEST_F (EditorStatus, TheRefreshWritesTheProcessorsStateIntoTheDisplayRows)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    ASSERT_TRUE (putWindowInState (window.processor(), editor, ShownState::recorded));
    editor.refreshStatus();

    // A recorded state reached through a MIDI import shows the import message and the readiness
    // text; the transport row is compared with the same function the editor uses.
    EXPECT_EQ (Access::statusMessageLabel (editor).getText(), textTimelineImportedFromMidi());
    EXPECT_EQ (Access::barDisplayLabel (editor).getText(), textReady());
    EXPECT_EQ (Access::transportLabel (editor).getText(), transportLineText (window.processor().getTransportDisplay()));
    // The three flags choose which readout headings appear; with announcements on, all three are
    // shown.
    EXPECT_EQ (Access::readoutHeadingsLabel (editor).getText(), textReadoutHeadings (true, true, true));
    EXPECT_FALSE (Access::projectBarLabel (editor).isVisible());

    // Announcements off: their heading goes.
    auto options = window.processor().getStatus().settings.barOptions;
    options.announceBars = false;
    window.processor().setBarAnnouncementOptions (options);
    editor.refreshStatus();
    EXPECT_EQ (Access::readoutHeadingsLabel (editor).getText(), textReadoutHeadings (false, true, true));
    EXPECT_FALSE (Access::announceBarsToggle (editor).getToggleState());
}

TEST_F (EditorStatus, PlayingPastTheEndAdvisesARecordPassOnlyWhereOneCanRun)
{
    struct Row
    {
        HostKind host;
        bool recordPass;
    };

    const Row rows[] = {
        { HostKind::cubase, true },
        { HostKind::generic, false },
        { HostKind::logic, false },
        { HostKind::protools, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (hostKindLabel (row.host));
        // The forced kind is cleared right after the window is made, so it affects only this
        // window's construction and not later windows.
        forceHostKind (row.host);
        HeadlessEditor window;
        forceHostKind (std::nullopt);
        auto& editor = window.editor();
        ASSERT_TRUE (putWindowInState (window.processor(), editor, ShownState::ready));
        // Waits up to 5000 ms for the processor to report Ready before the host starts playing.
        MessagePump::runUntil ([&]
                               { return window.processor().getStatus().state == WorkflowState::Ready; },
                               5000);

        // The host plays on past the 16 bars of the timeline.
        const auto transport = SimulatedTransport::steady (48000.0, 120.0);
        // One block of 512 samples at 48 kHz is played at the position of bar 18, two bars past
        // the timeline's end, which sets the past-end flag the assertion checks.
        SimulatedHost host (window.processor(), 48000.0, 512);
        host.play (1, [&] (juce::int64)
                   { return std::optional (positionCountingFromOne (transport, transport.sampleOfBar (18))); });
        ASSERT_TRUE (window.processor().getTransportDisplay().pastTimelineEnd);
        editor.refreshStatus();

        const auto status = window.processor().getStatus();
        EXPECT_EQ (Access::statusMessageLabel (editor).getText(), row.recordPass ? textCurrentBarNotRecorded() : status.stateMessage);
        // Hosts without a record pass fall back to the readiness text of the current state, with
        // the overlay flag false.
        EXPECT_EQ (Access::barDisplayLabel (editor).getText(), row.recordPass ? textNotRecorded() : readinessText (status.state, false));

        if (! row.recordPass)
        {
            // Guards against the status line advising to re-record where no record pass can run.
            EXPECT_FALSE (Access::statusMessageLabel (editor).getText().contains ("re-record"));
        }
    }
}

TEST_F (EditorStatus, TheSettingsPageHidesTheWorkRowsButKeepsTheLanguageButton)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    editor.showPage (EditorPage::settings);
    editor.refreshStatus();

    // The settings page hides every work-page row and the generate button.
    for (auto* hidden : std::initializer_list<juce::Component*>{ &Access::statusMessageLabel (editor), &Access::transportLabel (editor), &Access::readoutHeadingsLabel (editor), &Access::voicePackIndicator (editor), &Access::announcementLanguageIndicator (editor), &Access::waveformView (editor), &Access::projectBarLabel (editor), &Access::generateButton (editor) })
        EXPECT_FALSE (hidden->isVisible());

    // The language button and the settings panel stay visible, and the tab toggles show which page
    // is active.
    EXPECT_TRUE (Access::uiLanguageButton (editor).isVisible());
    EXPECT_TRUE (Access::settingsPanel (editor).isVisible());
    EXPECT_TRUE (Access::settingsTab (editor).getToggleState());
    EXPECT_FALSE (Access::workTab (editor).getToggleState());

    // Returning to the work page shows the rows again and hides the settings panel.
    editor.showPage (EditorPage::work);
    editor.refreshStatus();
    EXPECT_TRUE (Access::statusMessageLabel (editor).isVisible());
    EXPECT_TRUE (Access::announcementLanguageIndicator (editor).isVisible());
    EXPECT_FALSE (Access::settingsPanel (editor).isVisible());
}

TEST_F (EditorStatus, AGenerationThatFinishesAt100MsStillShowsTheSpinnerFor500Ms)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    ManualClock clock;
    clock.install (editor);
    // The start is taken before anything runs, so the display start recorded at the first timer
    // tick equals it while the clock stands still.
    const auto start = clock.now;

    ASSERT_TRUE (putWindowInState (window.processor(), editor, ShownState::recorded));
    window.processor().requestGeneration();
    const auto runId = window.processor().getGenerationRunId();
    ASSERT_NE (runId, 0);

    // The first tick sees the requested run and begins the generating display at the clock's
    // current value.
    editor.timerCallback();
    EXPECT_EQ (Access::generatingDisplay (editor), 1);
    EXPECT_EQ (Access::generatingDisplayStart (editor), start);

    // Waits for the run itself, not for time: the window's clock stands still meanwhile.
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return window.processor().getGenerationRunsFinished() >= runId; },
                                        60000));

    // At 100 and 499 ms after the start the display, its overlay and the disabled generate button
    // remain, even though the run already finished.
    for (const auto elapsed : { 100u, 499u })
    {
        clock.now = start + elapsed;
        editor.timerCallback();
        EXPECT_EQ (Access::generatingDisplay (editor), 1) << elapsed;
        EXPECT_TRUE (Access::generatingOverlay (editor).isVisible()) << elapsed;
        // While the generating display shows, the bar text is empty, matching the overlay rule of
        // the bar display.
        EXPECT_TRUE (Access::barDisplayLabel (editor).getText().isEmpty()) << elapsed;
        EXPECT_FALSE (Access::generateButton (editor).isEnabled()) << elapsed;
    }

    // At exactly 500 ms the minimum is reached and the display ends, so the minimum is inclusive.
    clock.now = start + 500;
    editor.timerCallback();
    EXPECT_EQ (Access::generatingDisplay (editor), 0);
    EXPECT_FALSE (Access::generatingOverlay (editor).isVisible());
    EXPECT_FALSE (Access::barDisplayLabel (editor).getText().isEmpty());
}

TEST_F (EditorStatus, TheGeneratingDisplayWaitsForTheRunToBeCountedFinished)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    ManualClock clock;
    clock.install (editor);

    // A run the processor has not finished (no run at all: id 0 never counts as done).
    editor.beginGeneratingDisplay();
    // Five seconds later the display is still shown because no finished run was counted, and the
    // nonzero spinner phase shows the timer kept animating it.
    clock.now += 5000;
    editor.timerCallback();
    EXPECT_EQ (Access::generatingDisplay (editor), 1);
    EXPECT_GT (Access::spinnerPhase (editor), 0.0f);
}

TEST_F (EditorStatus, ABusyResultAfter50MsKeepsTheOverlayFor300MsThenRunsTheFollowUp)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    ManualClock clock;
    clock.install (editor);

    editor.showBusyOverlay();
    EXPECT_TRUE (editor.isOverlayShowing());
    EXPECT_TRUE (Access::generatingOverlay (editor).isVisible());
    // The overlay covers the editor's whole area and runs its own timer while it shows.
    EXPECT_TRUE (Access::generatingOverlay (editor).isTimerActive());
    EXPECT_EQ (Access::generatingOverlay (editor).getBounds(), editor.getLocalBounds());

    bool followedUp = false;
    clock.now += 50;
    editor.finishBusyOverlayThen ([&]
                                  { followedUp = true; });

    ASSERT_EQ (clock.delayed.size(), 1u);
    // The follow-up is delayed by 250 ms, the 300 ms minimum less the 50 ms already shown.
    EXPECT_EQ (clock.delayed[0].first, 250);
    EXPECT_FALSE (followedUp);
    EXPECT_TRUE (Access::generatingOverlay (editor).isVisible());

    // Runs the stored call by hand after moving the clock to the end of the minimum; the follow-up
    // runs, then the overlay hides and its timer stops.
    clock.now += 250;
    clock.delayed[0].second();
    EXPECT_TRUE (followedUp);
    EXPECT_FALSE (editor.isOverlayShowing());
    EXPECT_FALSE (Access::generatingOverlay (editor).isVisible());
    EXPECT_FALSE (Access::generatingOverlay (editor).isTimerActive());
}

TEST_F (EditorStatus, ASecondBusyRequestDropsTheFirstRequestsPendingFollowUp)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    ManualClock clock;
    clock.install (editor);

    bool first = false, second = false;
    editor.showBusyOverlay();
    clock.now += 50;
    editor.finishBusyOverlayThen ([&]
                                  { first = true; });

    clock.now += 50;
    editor.showBusyOverlay();
    clock.now += 20;
    editor.finishBusyOverlayThen ([&]
                                  { second = true; });

    // The second overlay began at 100 ms and finished at 120, so its delay is 300 - 20 = 280 ms.
    ASSERT_EQ (clock.delayed.size(), 2u);
    EXPECT_EQ (clock.delayed[1].first, 280);

    // The first request's delayed call still runs but neither calls its follow-up nor hides the
    // overlay the second request now owns.
    clock.delayed[0].second();
    EXPECT_FALSE (first);
    EXPECT_TRUE (editor.isOverlayShowing());

    clock.delayed[1].second();
    EXPECT_FALSE (first);
    EXPECT_TRUE (second);
    EXPECT_FALSE (editor.isOverlayShowing());
}

TEST_F (EditorStatus, ABusyResultAfterTheMinimumFinishesAtOnce)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    ManualClock clock;
    clock.install (editor);

    bool followedUp = false;
    editor.showBusyOverlay();
    // Once 300 ms have passed nothing is scheduled: the follow-up runs at once and the overlay is
    // gone before the call returns.
    clock.now += 300;
    editor.finishBusyOverlayThen ([&]
                                  { followedUp = true; });
    EXPECT_TRUE (clock.delayed.empty());
    EXPECT_TRUE (followedUp);
    EXPECT_FALSE (editor.isOverlayShowing());
}

TEST_F (EditorStatus, TheBusySpinnerStandsOverTheBarNumberOrInTheMiddleOfTheSettingsPage)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    editor.refreshStatus();
    // On the work page the spinner stands exactly over the bar number label.
    EXPECT_EQ (editor.busySpinnerArea(), Access::barDisplayLabel (editor).getBounds());

    editor.showPage (EditorPage::settings);
    const auto label = Access::barDisplayLabel (editor).getBounds();
    // On the settings page it keeps the label's size but is centred in the 540 x 620 window, using
    // integer division for each offset.
    EXPECT_EQ (editor.busySpinnerArea(), juce::Rectangle<int> ((540 - label.getWidth()) / 2, (620 - label.getHeight()) / 2, label.getWidth(), label.getHeight()));
}

TEST_F (EditorStatus, ALanguageSwitchSetsEveryTextAgainAndKeepsTheReadingMode)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    window.processor().setBarReadingMode (BarReadingMode::tactical);
    editor.refreshStatus();
    // Id 2 in the reading mode box is the tactical mode, the second item.
    ASSERT_EQ (Access::readingModeBox (editor).getSelectedId(), 2);

    // Switching the language resets every text but must not change the selected item or the
    // processor's stored mode.
    setUiLanguage (UiLanguage::chinese);

    EXPECT_EQ (Access::workTab (editor).getButtonText(), textWorkTab());
    EXPECT_EQ (Access::generateButton (editor).getButtonText(), textGenerateCuesButton());
    EXPECT_EQ (Access::barCaption (editor).getText(), textBarHeading());
    EXPECT_EQ (Access::customStartBarSuffixLabel (editor).getText(), textCustomStartBarSuffix());
    EXPECT_EQ (Access::readingModeBox (editor).getItemText (1), textTacticalMode());
    EXPECT_EQ (Access::readingModeBox (editor).getSelectedId(), 2);
    EXPECT_EQ (window.processor().getStatus().settings.barReadingMode, BarReadingMode::tactical);
    // The start-bar prefix label's justification follows the language: centred left here, centred
    // right in English.
    EXPECT_EQ (Access::customStartBarPrefixLabel (editor).getJustificationType(), juce::Justification::centredLeft);
    // The title text is the same in every language.
    EXPECT_EQ (Access::titleLabel (editor).getText(), "Cuewright");

    // Restores English so later tests do not inherit the other language's texts.
    setUiLanguage (UiLanguage::english);
    EXPECT_EQ (Access::customStartBarPrefixLabel (editor).getJustificationType(), juce::Justification::centredRight);
}

/** Keyboard focus needs a real window, and the display is shared by the whole test run. */
struct EditorStatusOnDesktop : EditorStatus
{
};

TEST_F (EditorStatusOnDesktop, AValueTypedIntoTheEndBarBoxIsNotOverwrittenUntilTheFocusLeaves)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    auto& processor = window.processor();
    ASSERT_TRUE (putWindowInState (processor, editor, ShownState::recorded));

    auto options = processor.getStatus().settings.barOptions;
    options.useCustomEndBar = true;
    options.customEndBar = 10;
    processor.setBarAnnouncementOptions (options);
    editor.refreshStatus();

    auto& slider = Access::customEndBarSlider (editor);
    ASSERT_EQ ((int) slider.getValue(), 10);
    ASSERT_TRUE (slider.isEnabled());

    // Keyboard focus needs a window on the (virtual) display.
    editor.addToDesktop (0);
    editor.setVisible (true);
    // Opening the slider's text box gives it keyboard focus, which stands for a user typing a
    // value.
    slider.showTextBox();
    ASSERT_TRUE (slider.hasKeyboardFocus (true));

    // The stored end bar changes to 12 while the box has focus; the refresh leaves the shown 10
    // alone so a typed value is not overwritten.
    options.customEndBar = 12;
    processor.setBarAnnouncementOptions (options);
    editor.refreshStatus();
    EXPECT_EQ ((int) slider.getValue(), 10);

    // Hiding the box discards the edit and moving focus to the editor ends the slider's focus, so
    // the next refresh writes 12.
    slider.hideTextBox (true);
    editor.grabKeyboardFocus();
    ASSERT_FALSE (slider.hasKeyboardFocus (true));
    editor.refreshStatus();
    EXPECT_EQ ((int) slider.getValue(), 12);

    // Takes the editor off the display again, since the display is shared by the whole run.
    editor.removeFromDesktop();
}

TEST_F (EditorStatus, TheWaveformOfANewTrackIsShownWhileItsPlaybackBufferIsStillLoading)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    auto& processor = window.processor();
    // The process's registry may hold another test's voice: give it the default pack.
    const juce::File defaultPack (CUEWRIGHT_DEFAULT_SPEECH_PACK);
    overrideSpeechPackFile (defaultPack);

    // A registry that already finished loading gets the default pack loaded now; otherwise warming
    // it starts its load with the default pack.
    if (SpeechPackRegistry::isLoadFinished())
        loadSpeechPack (defaultPack);
    else
        SpeechPackRegistry::warm();

    ASSERT_TRUE (putWindowInState (processor, editor, ShownState::recorded));

    // The load job waits before it reads the track, as on a machine where filling the playback
    // buffer takes seconds.
    HeldCueAudioLoad held (processor);
    processor.requestGeneration();
    // Waits up to 60 s for either the waveform or an error; the next assertion prints the state
    // message if it was an error.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return processor.getStatus().cueWaveformReady
                                                   || processor.getStatus().state == WorkflowState::Error; }, 60000));
    ASSERT_TRUE (processor.getStatus().cueWaveformReady) << processor.getStatus().stateMessage;
    // The held load keeps the playback buffer unfilled, so the waveform is ready while the audio
    // is still loading.
    ASSERT_TRUE (processor.getStatus().cueAudioLoading);

    editor.timerCallback();
    auto& view = Access::waveformView (editor);
    EXPECT_FALSE (view.isLoading());
    EXPECT_FALSE (view.isAwaitingThumbnail());
    // The view shows the waveform with its reveal fade already running, not a loading spinner or a
    // wait for a thumbnail.
    EXPECT_TRUE (view.isFading());

    // Jumps to the end of the fade so the painted pixels are the final ones.
    WaveformViewTestAccess::finishReveal (view);
    const auto waveformColour = view.getPalette().waveform;

    // Paints the view into a cleared image and counts pixels within 8 of the waveform colour on
    // each channel, a tolerance for antialiased edges.
    const auto waveformPixels = [&view, waveformColour]
    {
        juce::Image image (juce::Image::RGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (std::abs (pixel.getRed() - waveformColour.getRed()) <= 8 && std::abs (pixel.getGreen() - waveformColour.getGreen()) <= 8
                    && std::abs (pixel.getBlue() - waveformColour.getBlue()) <= 8)
                    ++count;
            }

        return count;
    };

    const auto shownWhileLoading = waveformPixels();
    // More than 50 matching pixels means a waveform was drawn, not just a background.
    EXPECT_GT (shownWhileLoading, 50) << "the waveform, not the loading spinner";

    // The filled buffer changes nothing that is shown: no second reveal.
    held.release();
    // Releases the held load and waits up to 60 s for the audio to be counted loaded.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return processor.getStatus().hasCueAudio; }, 60000));
    editor.timerCallback();
    EXPECT_FALSE (view.isLoading());
    EXPECT_FALSE (view.isFading());
    // An equal pixel count and no fade show the buffer's arrival changed nothing on screen.
    EXPECT_EQ (waveformPixels(), shownWhileLoading);
}
