// What every control of the window does: the processor call it makes, what it puts back when the
// processor may not take an action (generating, or a feedback report in flight), the pending
// voice-pack switch of the settings catalogue, the automatic update result and the cue file's
// reveal through the platform layer.

#include "cues/SpeechPackFile.h"
#include "cues/SpeechPackTestSupport.h"
#include "cues/SpeechPackRegistry.h"
#include "cues/VoicePackInfo.h"
#include "harness/EditorTestAccess.h"
#include "harness/FakeProgram.h"
#include "harness/HeadlessEditor.h"
#include "harness/ManualEditorClock.h"
#include "harness/SettingsPanelTestAccess.h"
#include "harness/SyntheticMouseEvent.h"
#include "harness/MessagePump.h"
#include "harness/SteadyTimeline.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WindowStates.h"
#include "support/EngineTexts.h"
#include "support/InterfaceLabels.h"
#include "support/platform/LinkOpener.h"
#include "support/platform/ProcessLauncher.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace
{
using Access = EditorTestAccess;
using Editor = CuewrightAudioProcessorEditor;
using Processor = CuewrightAudioProcessor;

// The speech pack named by the build's compile definition; the suite installs it once, and tests
// that need a different pack install their own.
const juce::File defaultPack{ CUEWRIGHT_DEFAULT_SPEECH_PACK };

// Each test gets fresh user folders and one open window. The folders are declared first, so they
// outlive the window and its processor in every teardown.
struct EditorActions : ::testing::Test
{
    TemporaryUserFolders folders;
    std::unique_ptr<HeadlessEditor> window;

    // Runs once before any test in the suite, so every window's processor finds the default pack's
    // voices unless a test overrides the pack file.
    static void SetUpTestSuite() { overrideSpeechPackFile (defaultPack); }

    void SetUp() override
    {
        // Tests compare labels with the English texts, and the interface language button changes
        // the language for the process, so each test starts in English again.
        setUiLanguage (UiLanguage::english);
        openWindow();
    }

    void TearDown() override { window.reset(); }

    /** A fresh window whose first messages (the reading-mode box's first selection) are delivered. */
    void openWindow()
    {
        // The old window goes before the new one is made, so two editors and processors never
        // exist at once.
        window.reset();
        window = std::make_unique<HeadlessEditor>();
        // Posted messages are delivered now, so a late first selection of the reading-mode box
        // cannot overwrite a value the test sets afterwards.
        MessagePump::deliverPosted();
    }

    Processor& processor() { return window->processor(); }
    Editor& editor() { return window->editor(); }
    // Read back from the processor's status, so checks see what was stored rather than what a
    // control shows.
    BarAnnouncementOptions storedBars() { return processor().getStatus().settings.barOptions; }
    CueSettings stored() { return processor().getStatus().settings; }

    /** What makes the processor refuse actions without a generation thread running. */
    void refuseActions()
    {
        // Setting the stage to Generating is enough for canStartAction to fail, with no generation
        // thread to wait for or stop. A failed ASSERT here ends only this helper.
        processor().setStage (WorkflowState::Generating, textGeneratingSpeech());
        ASSERT_FALSE (processor().canStartAction());
    }

    // Flips the toggle and notifies synchronously, so the control's handler has run before click
    // returns; no message loop is needed, unlike press.
    static void click (juce::Button& button) { button.setToggleState (! button.getToggleState(), juce::sendNotificationSync); }

    /** A button pressed and released as the mouse does it, delivered as a message: pumped until a
        message posted after it has run, however slowly the machine delivers it. */
    static void press (juce::Button& button)
    {
        // The click arrives as a posted message. The flag is posted after it, so once the flag is
        // set the click has been handled. The shared pointer keeps the flag alive if the wait
        // gives up first.
        button.triggerClick();
        auto delivered = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([delivered]
                                         { delivered->store (true); });
        MessagePump::runUntil ([delivered]
                               { return delivered->load(); },
                               10000);
    }
};

/** One control: what the user does, the processor's record once the action was taken, and what
    the window shows and the processor keeps when the action is refused. */
struct ActionRow
{
    // Shown in the scoped trace, so a failure names the control and whether its action was taken
    // or refused.
    const char* control;
    // The state the window is put in, with a 12-bar timeline, before prepare runs.
    ShownState state;
    // Optional. It runs before any refusal, so whatever it changes is stored as the starting
    // value.
    std::function<void (EditorActions&)> prepare;
    std::function<void (EditorActions&)> act;
    // Checks run after act when actions are allowed.
    std::function<void (EditorActions&)> taken;
    // Checks run after act when refuseActions came before it: the stored value is unchanged and
    // the control shows it again.
    std::function<void (EditorActions&)> refused;
};
} // namespace

TEST_F (EditorActions, EveryControlCallsTheProcessorOrPutsItsValueBackWhenRefused)
{
    const ActionRow rows[] = {
        { "custom start bar switch", ShownState::recorded, {}, [] (EditorActions& t)
          { click (Access::useCustomStartBarToggle (t.editor())); },
          [] (EditorActions& t)
          {
              EXPECT_TRUE (t.storedBars().useCustomStartBar);
              EXPECT_TRUE (Access::customStartBarSlider (t.editor()).isEnabled());
          },
          [] (EditorActions& t)
          {
              // A refused switch has to put the toggle itself back, not only leave the stored
              // option unchanged.
              EXPECT_FALSE (t.storedBars().useCustomStartBar);
              EXPECT_FALSE (Access::useCustomStartBarToggle (t.editor()).getToggleState());
          } },

        { "custom start bar value", ShownState::recorded, [] (EditorActions& t)
          { click (Access::useCustomStartBarToggle (t.editor())); },
          [] (EditorActions& t)
          { Access::customStartBarSlider (t.editor()).setValue (5.0, juce::sendNotificationSync); },
          [] (EditorActions& t)
          { EXPECT_EQ (t.storedBars().customStartBar, 5); },
          [] (EditorActions& t)
          { EXPECT_EQ (t.storedBars().customStartBar, 1); } },

        // The stored end bar is 1 and the timeline has 12 bars: the slider moves to 12 first.
        { "custom end bar switch", ShownState::recorded, {}, [] (EditorActions& t)
          { click (Access::useCustomEndBarToggle (t.editor())); },
          [] (EditorActions& t)
          {
              // Turning the switch on also stores the timeline's last bar, 12, as the end bar,
              // since the stored end bar was 1.
              EXPECT_TRUE (t.storedBars().useCustomEndBar);
              EXPECT_EQ (t.storedBars().customEndBar, 12);
              EXPECT_EQ (Access::customEndBarSlider (t.editor()).getValue(), 12.0);
          },
          [] (EditorActions& t)
          {
              EXPECT_FALSE (t.storedBars().useCustomEndBar);
              EXPECT_FALSE (Access::useCustomEndBarToggle (t.editor()).getToggleState());
          } },

        { "custom end bar value", ShownState::recorded, [] (EditorActions& t)
          { click (Access::useCustomEndBarToggle (t.editor())); },
          [] (EditorActions& t)
          { Access::customEndBarSlider (t.editor()).setValue (8.0, juce::sendNotificationSync); },
          [] (EditorActions& t)
          { EXPECT_EQ (t.storedBars().customEndBar, 8); },
          [] (EditorActions& t)
          { EXPECT_EQ (t.storedBars().customEndBar, 12); } },

        { "reading mode selector", ShownState::recorded, {}, [] (EditorActions& t)
          { Access::readingModeBox (t.editor()).setSelectedId (2, juce::sendNotificationSync); },
          [] (EditorActions& t)
          {
              // Choosing id 2 stores the tactical reading mode and also switches the window's
              // theme mode to 1, and the palette follows.
              EXPECT_EQ (t.stored().barReadingMode, BarReadingMode::tactical);
              EXPECT_EQ (Access::themeMode (t.editor()), 1);
              EXPECT_EQ (Access::palette (t.editor()).mode, makeThemePalette (1).mode);
          },
          [] (EditorActions& t)
          {
              // On refusal the box goes back to id 1 and the theme stays at mode 0.
              EXPECT_EQ (t.stored().barReadingMode, BarReadingMode::standard);
              EXPECT_EQ (Access::readingModeBox (t.editor()).getSelectedId(), 1);
              EXPECT_EQ (Access::themeMode (t.editor()), 0);
          } },

        { "announce bars switch", ShownState::recorded, {}, [] (EditorActions& t)
          { click (Access::announceBarsToggle (t.editor())); },
          [] (EditorActions& t)
          { EXPECT_FALSE (t.storedBars().announceBars); },
          [] (EditorActions& t)
          {
              // Bars are announced by default, so the refused click must leave the stored option
              // and the toggle on.
              EXPECT_TRUE (t.storedBars().announceBars);
              EXPECT_TRUE (Access::announceBarsToggle (t.editor()).getToggleState());
          } },

        { "tempo preview switch", ShownState::recorded, {}, [] (EditorActions& t)
          { click (Access::tempoPreviewToggle (t.editor())); },
          [] (EditorActions& t)
          {
              // The two preview switches are stored separately: turning one off leaves the other
              // on.
              EXPECT_FALSE (t.stored().previewOptions.announceTempoPreview);
              EXPECT_TRUE (t.stored().previewOptions.announceTimeSigPreview);
          },
          [] (EditorActions& t)
          {
              EXPECT_TRUE (t.stored().previewOptions.announceTempoPreview);
              EXPECT_TRUE (Access::tempoPreviewToggle (t.editor()).getToggleState());
          } },

        { "time-signature preview switch", ShownState::recorded, {}, [] (EditorActions& t)
          { click (Access::timeSigPreviewToggle (t.editor())); },
          [] (EditorActions& t)
          {
              EXPECT_FALSE (t.stored().previewOptions.announceTimeSigPreview);
              EXPECT_TRUE (t.stored().previewOptions.announceTempoPreview);
          },
          [] (EditorActions& t)
          {
              EXPECT_TRUE (t.stored().previewOptions.announceTimeSigPreview);
              EXPECT_TRUE (Access::timeSigPreviewToggle (t.editor()).getToggleState());
          } },

        { "voice-pack indicator", ShownState::recorded, {}, [] (EditorActions& t)
          { Access::voicePackIndicator (t.editor()).onChoice (SpeechVoicePack::female); },
          [] (EditorActions& t)
          { EXPECT_EQ (t.stored().speechVoicePack, SpeechVoicePack::female); },
          [] (EditorActions& t)
          { EXPECT_EQ (t.stored().speechVoicePack, SpeechVoicePack::male); } },

        { "announcement language indicator", ShownState::recorded, {}, [] (EditorActions& t)
          { Access::announcementLanguageIndicator (t.editor()).onChoice (AnnouncementLanguage::chinese); },
          [] (EditorActions& t)
          {
              EXPECT_EQ (t.stored().announcementLanguage, AnnouncementLanguage::chinese);
              // A language picked in the window is marked as overridden; a refused pick leaves the
              // default English not overridden.
              EXPECT_TRUE (t.processor().isAnnouncementLanguageOverridden());
          },
          [] (EditorActions& t)
          {
              EXPECT_EQ (t.stored().announcementLanguage, AnnouncementLanguage::english);
              EXPECT_FALSE (t.processor().isAnnouncementLanguageOverridden());
          } },

        // No gate: muting never changes the cue track.
        { "mute switch", ShownState::recorded, {}, [] (EditorActions& t)
          { click (Access::muteToggle (t.editor())); },
          [] (EditorActions& t)
          { EXPECT_TRUE (t.processor().getStatus().previewMuted); },
          [] (EditorActions& t)
          { EXPECT_TRUE (t.processor().getStatus().previewMuted); } },

        // No gate: the interface language is not a cue setting.
        { "interface language button", ShownState::recorded, {}, [] (EditorActions& t)
          { press (Access::uiLanguageButton (t.editor())); },
          [] (EditorActions& t)
          {
              // The language is switched even while actions are refused, and the tab caption is
              // built again in the new language.
              EXPECT_FALSE (isEnglishUi());
              EXPECT_EQ (Access::workTab (t.editor()).getButtonText(), textWorkTab());
          },
          [] (EditorActions&)
          { EXPECT_FALSE (isEnglishUi()); } },

        // The clear and generate buttons are disabled while actions are refused.
        { "clear button", ShownState::recorded, [] (EditorActions& t)
          { t.editor().refreshStatus(); },
          [] (EditorActions& t)
          {
              // The refresh runs after any refusal, so the window has disabled the button before
              // the press reaches it.
              t.editor().refreshStatus();
              press (Access::clearButton (t.editor()));
          },
          [] (EditorActions& t)
          {
              // Clearing drops the timeline and returns the workflow to Idle.
              EXPECT_FALSE (t.processor().getStatus().hasTimeline);
              EXPECT_EQ (t.processor().getStatus().state, WorkflowState::Idle);
          },
          [] (EditorActions& t)
          {
              // Refused: the button is disabled, so the press does nothing and the timeline stays.
              EXPECT_FALSE (Access::clearButton (t.editor()).isEnabled());
              EXPECT_TRUE (t.processor().getStatus().hasTimeline);
          } },

        // The switches' current values are stored before the run is asked for.
        { "generate button", ShownState::recorded, [] (EditorActions& t)
          { Access::announceBarsToggle (t.editor()).setToggleState (false, juce::dontSendNotification); },
          [] (EditorActions& t)
          {
              // Prepare changed the switch without notification, so the processor still stores
              // announceBars as true.
              t.editor().refreshStatus();
              // Set again after the refresh, so the press meets a switch that differs from the
              // stored value; the taken check then shows that the click stored it.
              Access::announceBarsToggle (t.editor()).setToggleState (false, juce::dontSendNotification);
              press (Access::generateButton (t.editor()));
          },
          [] (EditorActions& t)
          {
              // A run id above zero shows a run started. The editor records the same id and shows
              // the generating display.
              EXPECT_GT (t.processor().getGenerationRunId(), 0);
              EXPECT_EQ (Access::lastGenerationRunId (t.editor()), t.processor().getGenerationRunId());
              EXPECT_EQ (Access::generatingDisplay (t.editor()), 1);
              EXPECT_FALSE (t.storedBars().announceBars);
          },
          [] (EditorActions& t)
          {
              // Refused: the button is disabled, no run id is assigned, and the switch's value was
              // never stored.
              EXPECT_FALSE (Access::generateButton (t.editor()).isEnabled());
              EXPECT_EQ (t.processor().getGenerationRunId(), 0);
              EXPECT_TRUE (t.storedBars().announceBars);
          } },
    };

    // Every row runs twice, first taken and then refused, each time in a fresh window.
    for (const auto& row : rows)
    {
        for (const auto refuse : { false, true })
        {
            SCOPED_TRACE (juce::String (row.control) + (refuse ? " (refused)" : " (taken)"));
            // The interface language row leaves the process in another language, so each case
            // restores English first.
            setUiLanguage (UiLanguage::english);
            openWindow();
            // Twelve bars gives the end-bar switch its 12 and keeps the bar values 5 and 8 within
            // range.
            ASSERT_TRUE (putWindowInState (processor(), editor(), row.state, 12));
            editor().refreshStatus(); // as the window's timer does before the user can act

            if (row.prepare)
                row.prepare (*this);

            // The refusal comes after prepare, so prepare's changes are stored and act alone meets
            // the refusal.
            if (refuse)
                refuseActions();

            row.act (*this);
            (refuse ? row.refused : row.taken) (*this);
        }
    }
}

TEST_F (EditorActions, AGenerateClickThatStartsNoRunShowsTheSpinnerForItsHalfSecondOnly)
{
    // A restored session recorded at another rate than the host's: the processor refuses to
    // generate (state Error) before any run of this processor has started.
    auto timeline = steadyTimeline (8);
    // The timeline claims 44.1 kHz while the host runs at 48 kHz. Its length is scaled with it, so
    // 480000 samples would become 441000.
    timeline.sampleRate = 44100.0;
    timeline.totalSamples = (juce::int64) (timeline.totalSamples * 44100.0 / 48000.0);
    // Stored as an imported session timeline and marked Recorded, so the generate button is
    // enabled, but no run has been started.
    processor().storeSessionTimeline (makeImportedSessionTimeline (timeline, 0));
    processor().setStage (WorkflowState::Recorded, textTimelineImportedFromMidi());
    ASSERT_EQ (processor().getGenerationRunId(), 0);

    // The editor's timer reads this clock, so time moves only by advance and the spinner's
    // lifetime can be stepped exactly.
    ManualEditorClock clock;
    clock.install (editor());
    editor().refreshStatus();
    ASSERT_TRUE (Access::generateButton (editor()).isEnabled());

    // Called directly, so the refusal and its Error state are there to check as soon as the call
    // returns.
    editor().onGenerateClicked();
    EXPECT_EQ (processor().getStatus().state, WorkflowState::Error);
    EXPECT_EQ (processor().getGenerationRunId(), 0) << "no run was started";

    // The spinner covers the whole window and takes every click: it ends as after a run.
    for (int tick = 0; tick < 10; ++tick)
    {
        // Ten ticks of 66 ms make 660 ms, past the half second the spinner is held after a click.
        clock.advance (66);
        editor().timerCallback();
    }

    EXPECT_EQ (Access::generatingDisplay (editor()), 0);
    EXPECT_FALSE (Access::generatingOverlay (editor()).isVisible());
}

TEST_F (EditorActions, TheSettingsTabShowsThePanelAndHidesTheDropOverlayAndTheWorkTabComesBack)
{
    auto& e = editor();
    // Shown as during a drag of a MIDI file over the window.
    e.setMidiDropOverlayVisible (true);
    ASSERT_TRUE (Access::midiDropOverlay (e).isVisible());

    press (Access::settingsTab (e));

    EXPECT_EQ (Access::page (e), EditorPage::settings);
    EXPECT_TRUE (Access::settingsPanel (e).isVisible());
    EXPECT_TRUE (Access::settingsTab (e).getToggleState());
    EXPECT_FALSE (Access::workTab (e).getToggleState());
    EXPECT_FALSE (Access::generateButton (e).isVisible());
    // Leaving the Work page hides the drop overlay and clears the drag state, so neither is left
    // over on the settings panel.
    EXPECT_FALSE (Access::midiDropOverlay (e).isVisible());
    EXPECT_FALSE (Access::midiDragActive (e));

    // Coming back shows the generate button again and hides the panel.
    press (Access::workTab (e));

    EXPECT_EQ (Access::page (e), EditorPage::work);
    EXPECT_FALSE (Access::settingsPanel (e).isVisible());
    EXPECT_TRUE (Access::generateButton (e).isVisible());
}

TEST_F (EditorActions, ACustomEndBarBeyondTheTimelineIsShownNormalisedAtTheNextRefresh)
{
    ASSERT_TRUE (putWindowInState (processor(), editor(), ShownState::recorded, 12));
    // The switch must be on for the custom end bar to matter; the toggle sets the end bar to 12.
    click (Access::useCustomEndBarToggle (editor()));

    auto options = storedBars();
    // Set on the processor directly, past the timeline's 12 bars, as no slider could set it.
    options.customEndBar = 40;
    processor().setBarAnnouncementOptions (options);
    editor().refreshStatus();

    // The refresh clamps the stored value to the last bar and moves the slider with it.
    EXPECT_EQ (storedBars().customEndBar, 12);
    EXPECT_EQ (Access::customEndBarSlider (editor()).getValue(), 12.0);
}

TEST_F (EditorActions, OnlyTheLastVoiceDoubleClickedInTheCatalogueIsAppliedOnReturningToTheWorkPage)
{
    // The catalogue and the voice switch need the registry's load to finish; the wait gives it up
    // to 20 seconds.
    ASSERT_TRUE (MessagePump::runUntil ([]
                                        { return SpeechPackRegistry::isLoadFinished(); },
                                        20000));
    auto& e = editor();
    ASSERT_EQ (stored().speechVoicePack, SpeechVoicePack::male);

    press (Access::settingsTab (e));
    // Each request replaces the pending one, so after female, male, female only female is pending.
    e.onSwitchVoicePackRequested (SpeechVoicePack::female);
    e.onSwitchVoicePackRequested (SpeechVoicePack::male);
    e.onSwitchVoicePackRequested (SpeechVoicePack::female);

    EXPECT_EQ (Access::pendingVoicePack (e), std::optional<SpeechVoicePack> (SpeechVoicePack::female));
    EXPECT_EQ (stored().speechVoicePack, SpeechVoicePack::male) << "nothing changes on the Settings page";

    // Returning to the Work page applies the pending voice and clears it.
    press (Access::workTab (e));

    EXPECT_EQ (stored().speechVoicePack, SpeechVoicePack::female);
    EXPECT_FALSE (Access::pendingVoicePack (e).has_value());
}

TEST_F (EditorActions, ADoubleClickedVoiceShowsAsCurrentInTheCatalogueAtOnce)
{
    ASSERT_TRUE (MessagePump::runUntil ([]
                                        { return SpeechPackRegistry::isLoadFinished(); },
                                        20000));
    auto& e = editor();
    auto& catalogue = SettingsPanelTestAccess::catalogue (Access::settingsPanel (e));
    // Finds the catalogue row for the voice and returns its status text. A missing row gives a
    // text no status equals, so the assertion fails and shows it.
    const auto statusOf = [&catalogue] (SpeechVoicePack voice)
    {
        const auto& rows = catalogue.getRows();

        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].voice == voice)
                return catalogue.statusForRow ((int) i).text;

        return juce::String ("(no row)");
    };
    // The status of the current voice: the installed text and the current text joined by a
    // separator.
    const auto current = textInstalled() + juce::String::fromUTF8 (" \xc2\xb7 ") + textCurrent();

    press (Access::settingsTab (e));
    ASSERT_EQ (statusOf (SpeechVoicePack::male), current);
    ASSERT_EQ (statusOf (SpeechVoicePack::female), textInstalled());

    // The double click on the female voice's status, as the table's cell receives it.
    std::unique_ptr<juce::Component> cell (catalogue.refreshComponentForCell (1, 12, false, nullptr));
    const juce::Point<float> at (10.0f, 10.0f);
    // A left-button release at the same point inside the cell, with the given click count.
    const auto release = [&] (int clicks)
    { return SyntheticMouseEvent{ at, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), clicks, false }.on (*cell); };
    // The events follow a real double click: the first release, the second release, then the
    // double click itself.
    cell->mouseUp (release (1));
    cell->mouseUp (release (2));
    cell->mouseDoubleClick (release (2));
    e.refreshStatus();

    EXPECT_EQ (statusOf (SpeechVoicePack::female), current);
    EXPECT_EQ (statusOf (SpeechVoicePack::male), textInstalled());
    // The catalogue shows the female voice as current at once, but the processor still stores male
    // until the Work page is shown.
    EXPECT_EQ (stored().speechVoicePack, SpeechVoicePack::male) << "still applied on the Work page";

    // A switch that is refused on the way back leaves the stored voice current again. (The pages
    // are switched directly: while actions are refused the window disables its tabs.)
    refuseActions();
    // The return to the Work page meets the refusal, so the pending female voice is dropped.
    e.showPage (EditorPage::work);
    // Idle lets the settings page be shown again, now reflecting only the stored voice.
    processor().setStage (WorkflowState::Idle, {});
    e.showPage (EditorPage::settings);

    EXPECT_EQ (statusOf (SpeechVoicePack::male), current);
    EXPECT_EQ (statusOf (SpeechVoicePack::female), textInstalled());
}

TEST_F (EditorActions, APendingVoiceIsForgottenWhenActionsAreRefused)
{
    ASSERT_TRUE (MessagePump::runUntil ([]
                                        { return SpeechPackRegistry::isLoadFinished(); },
                                        20000));
    auto& e = editor();

    press (Access::settingsTab (e));
    e.onSwitchVoicePackRequested (SpeechVoicePack::female);
    // The refresh would disable the tabs once actions are refused, and a click on a disabled tab
    // does nothing: hold it, so that the return to the Work page is what meets the refusal.
    e.stopTimer();
    refuseActions();
    press (Access::workTab (e));

    EXPECT_EQ (stored().speechVoicePack, SpeechVoicePack::male);
    EXPECT_FALSE (Access::pendingVoicePack (e).has_value());
}

TEST_F (EditorActions, APendingVoiceThatIsNotInstalledIsNotApplied)
{
    ASSERT_TRUE (MessagePump::runUntil ([]
                                        { return SpeechPackRegistry::isLoadFinished(); },
                                        20000));

    // A pack that holds the male voice only.
    const auto maleOnly = SpeechPackTestSupport::writePack (
        folders.root().getChildFile ("male-only/speech.pak"),
        { { promptBatchName (SpeechVoicePack::male), SpeechPackWriter::encodeEntry (SpeechPackTestSupport::voiceWithKeys ({ "en/bar/1" })) } });
    // Installed and loaded as the process's pack, so the registry reports the female voice as not
    // installed.
    overrideSpeechPackFile (maleOnly);
    ASSERT_TRUE (loadSpeechPack (maleOnly));
    ASSERT_FALSE (isVoiceInstalled (SpeechVoicePack::female));

    auto& e = editor();
    press (Access::settingsTab (e));
    e.onSwitchVoicePackRequested (SpeechVoicePack::female);
    press (Access::workTab (e));

    // The pending female voice is dropped on return rather than stored, as it is not installed.
    EXPECT_EQ (stored().speechVoicePack, SpeechVoicePack::male);
    EXPECT_FALSE (Access::pendingVoicePack (e).has_value());
}

TEST_F (EditorActions, AnUpdateResultWhileTheProcessorShutsDownOffersNothing)
{
    UpdateCheckResult r;
    // An available update that would otherwise offer a dialog.
    r.updateAvailable = true;
    r.latest.version = "9.0.0";

    // Once the processor has stopped all work, a late update result must not open the dialog.
    processor().stopAllWork();
    editor().onUpdateCheckResult (r);
    EXPECT_FALSE (Access::updateDialogShown (editor()));
}

TEST_F (EditorActions, TheWaveformAsksForTheProcessorsCueFileAndRevealsItWithoutAShell)
{
    // Each records the calls made to a program of that name under the test's folders and exits
    // with code 0.
    FakeProgram xdgOpen (folders.root(), "xdg-open", 0);
    FakeProgram gdbus (folders.root(), "gdbus", 0);
    auto& e = editor();

    EXPECT_EQ (e.cueFileForWaveform(), juce::File());
    // Without a cue file, revealing launches nothing; 50 ms gives any launch time to show up.
    e.revealCueFile();
    MessagePump::runFor (50);
    EXPECT_TRUE (gdbus.calls().empty()) << "no cue file yet";

    // The Ready state with 4 bars generates the cue WAV, whose path the waveform then takes from
    // the processor.
    ASSERT_TRUE (putWindowInState (processor(), e, ShownState::ready, 4));
    const juce::File cue (processor().getOutputWavPath());
    ASSERT_TRUE (cue.existsAsFile());
    EXPECT_EQ (e.cueFileForWaveform(), cue);

    e.revealCueFile();
    // Waits for the single gdbus call and for the launched child to be reaped, so no process is
    // left behind.
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return gdbus.calls().size() == 1 && ProcessLauncher::unreapedChildCount() == 0; },
                                        10000));
    // The file's URI is passed in a quoted list to gdbus, and xdg-open is not called.
    EXPECT_TRUE (gdbus.calls()[0].contains ("['" + LinkOpener::fileUriFor (cue) + "']"));
    EXPECT_TRUE (xdgOpen.calls().empty());

    // The processor's own reveal takes the same road.
    processor().revealOutputWav();
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return gdbus.calls().size() == 2; },
                                        10000));
}
