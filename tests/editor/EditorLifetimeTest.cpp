// Opening and closing the window: what opening does to the processor's settings, what closing
// shuts down and in which order, results that arrive after the window closed, a second window on
// the same processor, and two plug-ins with their windows side by side.

#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/SteadyTimeline.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WindowStates.h"
#include "engine/MidiImport.h"
#include "support/DebugLog.h"
#include "support/InterfaceLabels.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

namespace
{
using Access = EditorTestAccess;

// Each test gets its own fixture, so a fresh `folders` member is built before the test body runs
// and destroyed after it.
struct EditorLifetime : ::testing::Test
{
    TemporaryUserFolders folders;
};

/** Restores settings (and a timeline when `bars` > 0) as a host restores a project. */
void restoreSettings (CuewrightAudioProcessor& processor, int readingMode, bool announceBars, bool previews, int bars)
{
    // Builds `{ "render": { ... }, "recording": ... }` and hands it to the processor as JSON text.
    // `release()` passes each object to a reference-counted `juce::var`, so only the var owns it
    // afterwards and the unique_ptr never deletes it a second time.
    auto render = std::make_unique<juce::DynamicObject>();
    render->setProperty ("barReadingMode", readingMode);
    render->setProperty ("announceBars", announceBars);
    render->setProperty ("announceTempoPreview", previews);
    render->setProperty ("announceTimeSigPreview", previews);

    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty ("render", juce::var (render.release()));

    // Rows with `bars` of 0 restore settings without any recording, so opening the window has no
    // timeline to show.
    if (bars > 0)
        root->setProperty ("recording", writeTimelineJson (makeImportedSessionTimeline (steadyTimeline (bars), 0)));

    const auto text = juce::JSON::toString (juce::var (root.release()), true);
    // The length passed is the UTF-8 byte count, not the character count, which is what a raw byte
    // buffer needs.
    processor.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
}

void click (juce::Button& toggle)
{
    // Flipping with `sendNotification` makes the button notify its click handlers and listeners as
    // a user click would. With `dontSendNotification` the editor would never hear of the change.
    toggle.setToggleState (! toggle.getToggleState(), juce::sendNotification);
}

/** A component entered modally, as a dialog of the host would be. */
struct ModalProbe : juce::Component
{
    // The probe gets a non-empty size before it is made visible or modal.
    ModalProbe() { setSize (10, 10); }
    // The empty override makes input outside the probe do nothing while it is modal, instead of
    // the default reaction.
    void inputAttemptWhenModal() override {}
};
} // namespace

TEST_F (EditorLifetime, OpeningTheWindowShowsTheStoredSettingsAndChangesNone)
{
    struct Row
    {
        const char* name;
        int readingMode;
        bool announceBars, previews;
        int bars;
    };

    // The four rows cover both reading modes, bar announcements on and off, previews on and off,
    // and restores with and without an 8-bar timeline.
    const Row rows[] = {
        { "Standard, every cue switched off", 0, false, false, 0 },
        { "Standard, with a timeline", 0, true, false, 8 },
        { "Tactical, with a timeline and previews off", 1, true, false, 8 },
        { "Tactical, bar numbers off, previews on", 1, false, true, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        HeadlessEditor window;
        // The state is restored while no window exists, as a host restores a project before
        // opening the editor. The reopened window must then read it instead of pushing its own.
        window.closeEditor();
        restoreSettings (window.processor(), row.readingMode, row.announceBars, row.previews, row.bars);
        // Settings and run id are snapshotted before reopening, so anything opening changes shows
        // up as a difference.
        const auto before = window.processor().getStatus().settings;
        const auto runsBefore = window.processor().getGenerationRunId();

        window.reopenEditor();
        MessagePump::deliverPosted(); // anything the window would tell the processor asynchronously
        auto& editor = window.editor();
        const auto after = window.processor().getStatus().settings;

        EXPECT_EQ ((int) after.barReadingMode, row.readingMode);
        // `announceBars` is checked against what the processor held after restoring, not against
        // the row.
        EXPECT_EQ (after.barOptions.announceBars, before.barOptions.announceBars);
        EXPECT_EQ (after.previewOptions.announceTempoPreview, row.previews);
        EXPECT_EQ (after.previewOptions.announceTimeSigPreview, row.previews);
        EXPECT_EQ (window.processor().getGenerationRunId(), runsBefore) << "opening regenerates nothing";

        // Combo box ids are the reading mode plus one (mode 0 is id 1, mode 1 is id 2), because id
        // 0 means nothing is selected.
        EXPECT_EQ (Access::readingModeBox (editor).getSelectedId(), row.readingMode + 1);
        EXPECT_EQ (Access::themeMode (editor), row.readingMode);
        EXPECT_EQ (Access::announceBarsToggle (editor).getToggleState(), row.announceBars);
        EXPECT_EQ (Access::tempoPreviewToggle (editor).getToggleState(), row.previews);
        EXPECT_EQ (Access::timeSigPreviewToggle (editor).getToggleState(), row.previews);
    }
}

TEST_F (EditorLifetime, ASwitchedThemeLooksLikeAWindowOpenedInIt)
{
    // Collects "background/text" colour strings for every label child of the two custom bar
    // sliders, which are their text boxes.
    const auto textBoxColours = [] (CuewrightAudioProcessorEditor& editor)
    {
        juce::StringArray colours;

        for (auto* slider : { &Access::customStartBarSlider (editor), &Access::customEndBarSlider (editor) })
            for (auto* child : slider->getChildren())
                if (auto* box = dynamic_cast<juce::Label*> (child))
                    colours.add (box->findColour (juce::Label::backgroundColourId).toString() + "/" + box->findColour (juce::Label::textColourId).toString());

        return colours;
    };

    // `opened` gets the Tactical reading mode from a restore before its window exists, so its
    // theme is set while the window is built.
    HeadlessEditor opened;
    opened.closeEditor();
    restoreSettings (opened.processor(), 1, true, true, 0);
    opened.reopenEditor();

    HeadlessEditor switched;
    // `switched` starts in the Standard theme and changes to Tactical through the combo box, as a
    // user would. Id 2 is reading mode 1.
    Access::readingModeBox (switched.editor()).setSelectedId (2);
    // The theme change is awaited on the message loop. The ASSERT below ends the test if it never
    // arrives.
    MessagePump::runUntil ([&switched] { return Access::themeMode (switched.editor()) == 1; });
    ASSERT_EQ (Access::themeMode (switched.editor()), 1);

    // Two empty lists would compare equal, so at least one text box colour must have been found.
    ASSERT_FALSE (textBoxColours (opened.editor()).isEmpty());
    EXPECT_EQ (textBoxColours (switched.editor()), textBoxColours (opened.editor()));
}

TEST_F (EditorLifetime, ClosingShutsTheProcessorsWorkDownAndLogsIt)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    editor.showBusyOverlay();
    // The overlay's timer is checked as running before the close, so the shutdown checks below
    // follow real ongoing work.
    ASSERT_TRUE (Access::generatingOverlay (editor).isTimerActive());

    window.closeEditor();
    EXPECT_TRUE (window.processor().isShuttingDown());
    EXPECT_FALSE (window.processor().isAlive());
    EXPECT_TRUE (DebugLog::instance().getText().contains ("prepareForShutdown"));

    // No language listener is left behind: a switch now reaches no window.
    setUiLanguage (UiLanguage::chinese);
    // Gives any queued language callbacks time to run. The test fails only if one of them touches
    // the closed editor.
    MessagePump::runFor (20);
}

TEST_F (EditorLifetime, ClosingDismissesAModalComponentInsideTheWindowButNotTheHostsOwn)
{
    HeadlessEditor window;
    // Only `inside` becomes a child of the editor. `hosts` stands for a window the editor does not
    // own.
    ModalProbe inside, hosts;
    window.editor().addAndMakeVisible (inside);
    // `hosts` enters modal state first, so `inside` ends on top of the modal stack, as the ASSERT
    // below checks.
    hosts.enterModalState (false);
    inside.enterModalState (false);
    ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), &inside);

    window.closeEditor();
    EXPECT_FALSE (inside.isCurrentlyModal (false));
    EXPECT_TRUE (hosts.isCurrentlyModal (false)) << "a host's modal window is never ours to close";
    // Leaves no modal component behind when the test ends.
    hosts.exitModalState (0);
}

TEST_F (EditorLifetime, ABusyFinishDeliveredAfterTheWindowClosedDoesNothing)
{
    HeadlessEditor window;
    std::vector<std::function<void()>> delayed;
    // The clock is replaced so the test controls time: `now` reads a local counter, and
    // `callAfterDelay` stores each call instead of scheduling it. The test then decides when
    // delayed calls run.
    auto& clock = Access::displayClock (window.editor());
    juce::uint32 now = 1000;
    clock.now = [&now]
    { return now; };
    clock.callAfterDelay = [&delayed] (int, std::function<void()> call)
    { delayed.push_back (std::move (call)); };

    bool followedUp = false;
    window.editor().showBusyOverlay();
    // The overlay has been showing for 10 clock units when the finish is asked for. Exactly one
    // delayed call is expected from that.
    now += 10;
    window.editor().finishBusyOverlayThen ([&]
                                           { followedUp = true; });
    ASSERT_EQ (delayed.size(), 1u);

    window.closeEditor();
    // The stored call runs only after the window is gone. The follow-up it carries must be
    // dropped.
    delayed[0]();
    EXPECT_FALSE (followedUp);
}

TEST_F (EditorLifetime, ASecondWindowOnTheSameProcessorWorks)
{
    HeadlessEditor window;
    // The state is put in place through the first window, then that window is closed and a new one
    // is opened on the same processor.
    ASSERT_TRUE (putWindowInState (window.processor(), window.editor(), ShownState::recorded));
    window.closeEditor();
    window.reopenEditor();

    auto& editor = window.editor();
    EXPECT_FALSE (window.processor().isShuttingDown());
    // Calling the timer callback directly refreshes the display at once instead of waiting for the
    // timer.
    editor.timerCallback();
    EXPECT_EQ (Access::barDisplayLabel (editor).getText(), textReady());
    EXPECT_TRUE (Access::generateButton (editor).isEnabled());

    // Announcing bars starts on, so this click turns it off. That proves the reopened editor still
    // writes to the processor.
    click (Access::announceBarsToggle (editor));
    EXPECT_FALSE (window.processor().getStatus().settings.barOptions.announceBars);

    // The reopened window registered its own language listener, so its tab text follows the
    // switch.
    setUiLanguage (UiLanguage::chinese);
    EXPECT_EQ (Access::workTab (editor).getButtonText(), textWorkTab());
}

TEST_F (EditorLifetime, TwoPlugInsWithTheirWindowsKeepTheirOwnStateAndBothFollowTheLanguage)
{
    HeadlessEditor first, second;
    // Only `first` gets a recording. `second` keeps its defaults, so each window must show its own
    // processor's state.
    ASSERT_TRUE (putWindowInState (first.processor(), first.editor(), ShownState::recorded));
    // Both windows are refreshed before their labels and buttons are read.
    first.editor().refreshStatus();
    second.editor().refreshStatus();

    EXPECT_EQ (Access::barDisplayLabel (first.editor()).getText(), textReady());
    EXPECT_EQ (Access::barDisplayLabel (second.editor()).getText(), textNotReady());
    EXPECT_TRUE (Access::generateButton (first.editor()).isEnabled());
    EXPECT_FALSE (Access::generateButton (second.editor()).isEnabled());

    click (Access::announceBarsToggle (first.editor()));
    EXPECT_FALSE (first.processor().getStatus().settings.barOptions.announceBars);
    EXPECT_TRUE (second.processor().getStatus().settings.barOptions.announceBars);

    // A busy overlay on `first` must not dim or disable anything in `second`.
    first.editor().showBusyOverlay();
    second.editor().refreshStatus();
    EXPECT_FALSE (second.editor().isOverlayShowing());
    EXPECT_TRUE (Access::workTab (second.editor()).isEnabled());

    setUiLanguage (UiLanguage::chinese);
    EXPECT_EQ (Access::workTab (first.editor()).getButtonText(), textWorkTab());
    EXPECT_EQ (Access::workTab (second.editor()).getButtonText(), textWorkTab());

    // The newer window closing leaves the older one following the language.
    second.closeEditor();
    setUiLanguage (UiLanguage::english);
    EXPECT_EQ (Access::workTab (first.editor()).getButtonText(), textWorkTab());
    // The English literal pins the text itself, so a `textWorkTab` that still answered in Chinese
    // would also be caught.
    EXPECT_EQ (Access::workTab (first.editor()).getButtonText(), "Work");
}
