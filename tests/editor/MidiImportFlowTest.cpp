// The window's questions answered as a user answers them, by clicking the
// dialogs' buttons (Xvfb): the MIDI import notice joined with the import result
// in every order, the replace question, the "Don't show again" preference, the
// error texts of files that give no timeline, a MIDI file dropped and played
// end to end, and the results of the feedback report and the manual update
// check. The suites put real dialog windows on the display and move its
// pointer.

#include "cues/SpeechPackFile.h"
#include "engine/MidiImport.h"
#include "harness/DialogDriver.h"
#include "harness/EditorTestAccess.h"
#include "harness/FakeXdgOpen.h"
#include "harness/HeadlessEditor.h"
#include "harness/LocalHttpServer.h"
#include "harness/ManualEditorClock.h"
#include "harness/MessagePump.h"
#include "harness/PlaybackProject.h"
#include "harness/ProcessorSettling.h"
#include "harness/SimulatedHost.h"
#include "harness/SmfTrack.h"
#include "harness/SteadyTimeline.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WindowStates.h"
#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/InterfaceLabels.h"
#include "support/ProductInfo.h"
#include "support/UiLanguage.h"
#include "support/UserPreferences.h"
#include "ui/StandardDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
using Access = EditorTestAccess;

// The speech pack named by the build's CUEWRIGHT_DEFAULT_SPEECH_PACK definition; SetUpTestSuite
// points the speech-pack lookup at it once per suite, before any window is built.
const juce::File defaultPack{ CUEWRIGHT_DEFAULT_SPEECH_PACK };

/** 4/4 at 120 BPM, notes through bar 8. */
std::vector<std::uint8_t> eightBarFile()
{
    // Builds a two-track format-1 file at 480 ticks a quarter note, so one 4/4 bar is 4 × 480 =
    // 1920 ticks. The conductor track carries tempo and metre at tick 0, and the second track
    // carries a single note.
    SmfTrack conductor;
    // A tempo of 500000 µs per quarter note is 120 BPM. The time signature's last value is the
    // power of two of the denominator, so 4 and 2 give 4/4.
    conductor.tempo (0, 500000).timeSignature (0, 4, 2).endOfTrack (0);
    SmfTrack notes;
    // The note runs from tick 0 to 8 × 1920 − 1 = 15359, the last tick of bar 8, so the file ends
    // inside bar 8; the replace tests expect 8 bars from it.
    notes.noteOn (0, 60).noteOff (8 * 1920 - 1, 60).endOfTrack (8 * 1920 - 1);
    return makeStandardMidiFile (1, 480, { conductor, notes });
}

// Fixture for every suite here: one headless editor window over fresh user folders, with a manual
// clock so the tests decide when the busy spinner's time runs out. Row-driven tests call TearDown
// and openWindow themselves, so each row starts from a new window. Members are destroyed in
// reverse order, so the clock and window go before the folders.
struct WindowQuestions : ::testing::Test
{
    // Temporary documents and application-data folders: midiFile writes dropped files under
    // documents, and the preference tests read user-prefs.json from application data.
    TemporaryUserFolders folders;
    // Held by pointer so openWindow can destroy the window and build a new one within a single
    // test.
    std::unique_ptr<HeadlessEditor> window;
    // Drives only the editor it was last installed on; after a new window or a reopened editor,
    // install has to be called again.
    ManualEditorClock clock;

    static void SetUpTestSuite() { overrideSpeechPackFile (defaultPack); }

    // English is set before the window opens, so every label and message compares equal to the
    // text*() functions used in the checks.
    void SetUp() override
    {
        setUiLanguage (UiLanguage::english);
        openWindow (true);
    }

    // The window is destroyed first, then any dialog still open is closed, so the next test or row
    // starts with an empty display.
    void TearDown() override
    {
        window.reset();
        DialogDriver::closeAll();
    }

    // With withTestClock false the editor keeps its own clock, and the spinner's 300 ms pass in
    // real time, as the end-to-end test needs.
    void openWindow (bool withTestClock)
    {
        // The old window is destroyed before the new one is made, so at most one window exists at
        // a time.
        window.reset();
        window = std::make_unique<HeadlessEditor>();
        // Delivers what opening the window posted before the test acts on it.
        MessagePump::deliverPosted();

        if (withTestClock)
            clock.install (editor());
    }

    CuewrightAudioProcessorEditor& editor() { return window->editor(); }
    CuewrightAudioProcessor& processor() { return window->processor(); }

    // Creates the documents folder if needed and overwrites any file of that name, so reusing a
    // name in a later row gives that row's bytes.
    juce::File midiFile (const juce::String& name, const std::vector<std::uint8_t>& bytes = eightBarFile())
    {
        const auto f = folders.documents().getChildFile (name);
        f.getParentDirectory().createDirectory();
        f.replaceWithData (bytes.data(), bytes.size());
        return f;
    }

    // Hands the single path to the editor's file-drop handler at (20, 20), skipping the
    // framework's drag route; the under-a-dialog test goes through the peer instead.
    void drop (const juce::File& file) { editor().filesDropped ({ file.getFullPathName() }, 20, 20); }

    static PluginDialogWindow* dialog() { return DialogDriver::topDialog(); }

    // Returns "(no dialog)" when there is no dialog or no text editor in it, so a failed
    // comparison prints that text instead of dereferencing null.
    static juce::String shownMessage()
    {
        auto* d = dialog();
        auto* text = d != nullptr ? DialogDriver::findTextEditor (*d) : nullptr;
        return text != nullptr ? text->getText() : juce::String ("(no dialog)");
    }

    static bool hasButton (const juce::String& text) { return dialog() != nullptr && DialogDriver::findButton (*dialog(), text) != nullptr; }

    /** Clicks the open dialog's button with that text, as the mouse does. */
    static void clickOn (const juce::String& text)
    {
        // A failed ASSERT here returns only from this helper; the calling test goes on to its next
        // check.
        auto* d = dialog();
        ASSERT_NE (d, nullptr) << "no dialog to click " << text;
        auto* button = DialogDriver::findButton (*d, text);
        ASSERT_NE (button, nullptr) << "no button " << text;
        DialogDriver::click (*button);
    }

    // Clicks the open dialog's toggle and requires it to end up ticked, so a click that unticks a
    // box that was already ticked fails here.
    static void tickOption()
    {
        auto* d = dialog();
        ASSERT_NE (d, nullptr);
        auto* option = DialogDriver::findToggle (*d);
        ASSERT_NE (option, nullptr);
        DialogDriver::click (*option);
        ASSERT_TRUE (option->getToggleState());
    }

    // True when the pending import's result has arrived, and also when no import is pending at
    // all, so a wait on it ends as well if the import was already finished or dropped.
    bool resultStored() { return ! Access::pendingImport (editor()).has_value() || Access::pendingImport (editor())->resultReady; }

    bool hasImportedTimeline() { return processor().getStatus().hasTimeline; }

    /** The notice as the window shows it for a drop. */
    void expectImportNotice()
    {
        // Called inside ASSERT_NO_FATAL_FAILURE, so a missing or second dialog stops the calling
        // test instead of letting it click on nothing.
        ASSERT_EQ (DialogDriver::openDialogs().size(), 1u);
        EXPECT_EQ (dialog()->getOwner(), &editor());
        EXPECT_EQ (shownMessage(), textMidiImportNoticeBody());
        EXPECT_TRUE (hasButton (textContinueImport()));
        EXPECT_TRUE (hasButton (textCancel()));
        auto* option = DialogDriver::findToggle (*dialog());
        ASSERT_NE (option, nullptr);
        EXPECT_EQ (option->getButtonText(), textDontShowAgainOnImport());
        EXPECT_FALSE (option->getToggleState());
    }
};

// These empty subclasses only give each group of tests its own suite name; all behaviour comes
// from WindowQuestions.
struct MidiImportNoticeOnDesktop : WindowQuestions
{
};
struct ReplaceQuestionOnDesktop : WindowQuestions
{
};
struct MidiImportErrorsOnDesktop : WindowQuestions
{
};
struct MidiDropEndToEndOnDesktop : WindowQuestions
{
};
struct MidiDropUnderADialogOnDesktop : WindowQuestions
{
};
struct SettingsRequestResultsOnDesktop : WindowQuestions
{
};
struct OvertakenImportOnDesktop : WindowQuestions
{
};

// Reads the whole file into one block for byte-for-byte comparison; the success flag of the load
// is not checked.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock bytes;
    f.loadFileAsData (bytes);
    return bytes;
}

/** A 12-bar song with its rendered cue track in slot 2, as a host restores a project: a short
    tone on every bar. */
bool restoreTwelveBarSong (CuewrightAudioProcessor& processor)
{
    // The track buffer is sized to the timeline's totalSamples, one channel.
    const auto timeline = makeImportedSessionTimeline (steadyTimeline (12), 1770000000000);
    juce::AudioBuffer<float> track (1, (int) timeline.totalSamples);
    // AudioBuffer's constructor leaves its samples undefined, so the track is cleared to silence
    // before the tones are written.
    track.clear();

    // Bar starts are taken 96000 samples apart, and each gets 4800 samples of sine at half
    // amplitude; bar 11's tone starts at 11 × 96000 = 1056000.
    for (int bar = 0; bar < 12; ++bar)
        for (int i = 0; i < 4800; ++i)
            track.setSample (0, bar * 96000 + i, 0.5f * (float) std::sin (i * 0.115));

    // The cue WAV is written to slot 2 first. An empty File back means the write failed, and &&
    // then skips the restore, so the function returns false.
    return writeCueTrack (2, track, timeline.sampleRate, 16) != juce::File() && restoreSessionWithCueTrack (processor, timeline, 2);
}
} // namespace

// Four rows cover both orders in which the import's result and the user's answer can arrive, each
// with Continue Import and with Cancel.
TEST_F (MidiImportNoticeOnDesktop, ResultAndAnswerJoinInEitherOrderAndACancelDropsTheImport)
{
    enum class Order
    {
        resultThenAnswer,
        answerThenResult
    };

    struct Row
    {
        const char* name;
        Order order;
        bool confirm;
    };

    const Row rows[] = {
        { "result, then Continue Import", Order::resultThenAnswer, true },
        { "Continue Import, then the result", Order::answerThenResult, true },
        { "result, then Cancel", Order::resultThenAnswer, false },
        { "Cancel, then the result", Order::answerThenResult, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // TearDown closes the previous row's window and dialogs, and openWindow builds a new one
        // with the test clock, so rows share only the fixture's folders and preferences.
        TearDown();
        openWindow (true);
        auto& e = editor();

        drop (midiFile ("song.mid"));
        ASSERT_NO_FATAL_FAILURE (expectImportNotice());
        EXPECT_TRUE (Access::busyOverlayShown (e));
        // Kept so the Cancel rows can check that the window's request counter has moved past this
        // request.
        const auto requestId = Access::pendingImport (e)->requestId;

        if (row.order == Order::resultThenAnswer)
        {
            // The result is stored while the notice is still up, and the timeline must not be
            // applied before the answer.
            ASSERT_TRUE (MessagePump::runUntil ([&]
                                                { return resultStored(); },
                                                10000));
            EXPECT_FALSE (hasImportedTimeline()) << "the result waits for the answer";
            EXPECT_TRUE (Access::busyOverlayShown (e));
        }

        // Answering before the result: no message is delivered between the drop and
        // the click, and the result always comes from a later message.
        clickOn (row.confirm ? textContinueImport() : textCancel());

        // Only the Continue-before-result row can still have a pending import here: the answer is
        // recorded as noticeAccepted while resultReady is still false.
        if (row.order == Order::answerThenResult && row.confirm)
        {
            ASSERT_TRUE (Access::pendingImport (e).has_value()) << "waiting for the result";
            EXPECT_TRUE (Access::pendingImport (e)->noticeAccepted);
            EXPECT_FALSE (Access::pendingImport (e)->resultReady);
            EXPECT_TRUE (Access::busyOverlayShown (e)) << "the spinner stays until the result comes";
        }

        ASSERT_TRUE (DialogDriver::waitUntilNoneExists());

        // Whatever the processor still delivers.
        MessagePump::runUntil ([&]
                               { return ! Access::pendingImport (e).has_value(); },
                               10000);
        // Delivers messages posted after the wait ended, so nothing the processor sent is still
        // queued when the checks run.
        MessagePump::deliverPosted();
        EXPECT_FALSE (Access::pendingImport (e).has_value());
        EXPECT_FALSE (hasImportedTimeline()) << "nothing is applied before the spinner's 300 ms";

        // On the test clock the spinner is still up at 299 ms and gone at 300 ms; a confirmed
        // import is applied only when it goes.
        clock.advance (299);
        EXPECT_TRUE (Access::busyOverlayShown (e));
        clock.advance (1);
        EXPECT_FALSE (Access::busyOverlayShown (e));

        // After the spinner's time, a confirmed row holds the imported timeline and has started a
        // generation run (run id above 0); a Cancel row has neither.
        EXPECT_EQ (hasImportedTimeline(), row.confirm);
        EXPECT_EQ (processor().getGenerationRunId() > 0, row.confirm) << "an applied import asks for the cues";

        if (! row.confirm)
        {
            EXPECT_GT (Access::importRequestCounter (e), requestId) << "a cancel advances the number";
        }

        EXPECT_TRUE (DialogDriver::openDialogs().empty()) << "no further question or message";
        // Neither answer ticked the option, so the stored preference stays false in every row.
        EXPECT_FALSE (UserPreferences::instance().getSuppressMidiTimelineImportWarning());
    }
}

TEST_F (MidiImportNoticeOnDesktop, ClosingTheNoticeWithoutAButtonCancelsTheImport)
{
    auto& e = editor();
    drop (midiFile ("song.mid"));
    ASSERT_NO_FATAL_FAILURE (expectImportNotice());
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return resultStored(); },
                                        10000));

    // Escape closes the notice without any button; the window must treat that as Cancel and drop
    // the pending import.
    DialogDriver::pressKey (*dialog(), juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
    MessagePump::deliverPosted();

    EXPECT_FALSE (Access::pendingImport (e).has_value());
    clock.advance (300);
    EXPECT_FALSE (Access::busyOverlayShown (e));
    EXPECT_FALSE (hasImportedTimeline());
}

TEST_F (MidiImportNoticeOnDesktop, DontShowAgainIsStoredAndTheNextImportAsksNothing)
{
    auto& e = editor();
    // The preference file lies under the temporary application-data folder, so the check reads
    // only what this test stored.
    const auto prefsFile = folders.applicationData().getChildFile ("Cuewright/user-prefs.json");

    drop (midiFile ("song.mid"));
    ASSERT_NO_FATAL_FAILURE (expectImportNotice());
    tickOption();
    clickOn (textContinueImport());
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return ! Access::pendingImport (e).has_value(); },
                                        10000));
    clock.advance (300);

    EXPECT_TRUE (hasImportedTimeline());
    EXPECT_TRUE (UserPreferences::instance().getSuppressMidiTimelineImportWarning());
    // Checks the saved JSON text itself, so the preference has reached the disk and is not only
    // held in the in-memory instance.
    EXPECT_TRUE (prefsFile.loadFileAsString().contains ("\"suppressMidiTimelineImportWarning\": true")) << prefsFile.loadFileAsString();

    // The next import (once the cues of the first are made, and after clearing)
    // goes ahead without a question and applies on its result.
    ASSERT_TRUE (MessagePump::runUntil (
        [&]
        {
            // Each poll moves the test clock on by 100 ms, letting the window's timed steps run
            // until it accepts another drop; 60000 bounds the wait.
            clock.advance (100);
            return e.canAcceptMidiDrop();
        },
        60000));
    // Clearing the first song means the second drop gets no replace question, so only the stored
    // notice preference decides whether a dialog opens.
    processor().clearSession();
    ASSERT_FALSE (hasImportedTimeline());
    drop (midiFile ("second.mid"));
    // With the option stored, the drop opens no dialog, and the import runs straight through to
    // its result.
    EXPECT_TRUE (DialogDriver::openDialogs().empty());
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return ! Access::pendingImport (e).has_value(); },
                                        10000));
    clock.advance (300);
    EXPECT_TRUE (hasImportedTimeline());
}

TEST_F (MidiImportNoticeOnDesktop, ConfirmingWithoutTheTickLeavesTheNoticeOn)
{
    drop (midiFile ("song.mid"));
    ASSERT_NO_FATAL_FAILURE (expectImportNotice());
    clickOn (textContinueImport());
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return ! Access::pendingImport (editor()).has_value(); },
                                        10000));

    EXPECT_FALSE (UserPreferences::instance().getSuppressMidiTimelineImportWarning());
    // The whole prefs file is searched for "true": an unticked Continue Import must not store the
    // suppress flag as true.
    EXPECT_FALSE (folders.applicationData().getChildFile ("Cuewright/user-prefs.json").loadFileAsString().contains ("true"));
}

TEST_F (MidiImportNoticeOnDesktop, ClosingTheWindowWhileTheNoticeIsOpenAppliesNothingAndLeavesNoDialog)
{
    drop (midiFile ("song.mid"));
    ASSERT_NO_FATAL_FAILURE (expectImportNotice());
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return resultStored(); },
                                        10000));

    // Closes the editor while the notice is open and a result is already stored, then pumps
    // messages for 400 ms, longer than the spinner's 300 ms, before checking that nothing was
    // applied.
    window->closeEditor();
    DialogDriver::waitUntilNoneExists();
    MessagePump::runFor (400);

    EXPECT_EQ (DialogDriver::existingDialogCount(), 0);
    EXPECT_FALSE (window->processor().getStatus().hasTimeline);
}

TEST_F (ReplaceQuestionOnDesktop, CancelKeepsTheTimelineAndImportReplacesItOnceTheNewOneIsApplied)
{
    auto& e = editor();
    // A recorded 16-bar song is put in place, so a drop must first ask whether to replace it.
    ASSERT_TRUE (putWindowInState (processor(), e, ShownState::recorded, 16));
    const auto counterBefore = Access::importRequestCounter (e);

    drop (midiFile ("song.mid"));
    ASSERT_EQ (DialogDriver::openDialogs().size(), 1u);
    EXPECT_EQ (shownMessage(), textReplaceTimelineQuestion());
    EXPECT_TRUE (hasButton (textImport()));
    // The replace question has no "don't show again" option.
    EXPECT_EQ (DialogDriver::findToggle (*dialog()), nullptr);
    EXPECT_FALSE (Access::busyOverlayShown (e)) << "nothing is read before the answer";

    clickOn (textCancel());
    ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
    MessagePump::deliverPosted();
    EXPECT_TRUE (hasImportedTimeline());
    EXPECT_EQ (processor().getStatus().totalBars, 16);
    // Cancel on the replace question sends no request, so the counter is the same as before the
    // drop.
    EXPECT_EQ (Access::importRequestCounter (e), counterBefore);
    EXPECT_FALSE (Access::busyOverlayShown (e));

    drop (midiFile ("song.mid"));
    clickOn (textImport());
    // After Import, the notice appears once the file has been handed over, and the stored 16-bar
    // timeline stays while the file is read.
    ASSERT_TRUE (
        MessagePump::runUntil ([]
                               { return DialogDriver::openDialogs().size() == 1 && shownMessage() == textMidiImportNoticeBody(); },
                               10000));
    EXPECT_TRUE (hasImportedTimeline()) << "the stored timeline stays while the file is read";
    EXPECT_EQ (processor().getStatus().totalBars, 16);
    EXPECT_TRUE (Access::pendingImport (e).has_value());

    clickOn (textContinueImport());
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return ! Access::pendingImport (e).has_value(); },
                                        10000));
    // The result has arrived and the answer is given, but the new timeline waits for the spinner's
    // 300 ms.
    EXPECT_EQ (processor().getStatus().totalBars, 16) << "nothing is replaced before the spinner's 300 ms";
    clock.advance (300);
    EXPECT_TRUE (hasImportedTimeline());
    // The expected bar count comes from running the importer directly on the same file at 48000
    // Hz; midiFile writes the same eight-bar bytes again first.
    EXPECT_EQ (processor().getStatus().totalBars, importMidiTimeline (midiFile ("song.mid").getFullPathName(), 48000.0).timeline->totalBars);
}

// Six rows: a bad file confirmed in either order, a good file cancelled in either order, and a
// good file confirmed in either order. All but the last two must leave the stored song, its cue
// WAV, waveform, saved state and playback as they were.
TEST_F (ReplaceQuestionOnDesktop, ABadFileOrACancelledNoticeLeavesTheStoredSongAsItWasAndAGoodFileReplacesIt)
{
    enum class Order
    {
        resultThenAnswer,
        answerThenResult
    };

    struct Row
    {
        const char* name;
        bool badFile;
        Order order;
        bool confirm;
    };

    const Row rows[] = {
        { "a bad file, its result, then Continue Import", true, Order::resultThenAnswer, true },
        { "a bad file, Continue Import, then its result", true, Order::answerThenResult, true },
        { "a good file, its result, then Cancel", false, Order::resultThenAnswer, false },
        { "a good file, Cancel, then its result", false, Order::answerThenResult, false },
        { "a good file, its result, then Continue Import", false, Order::resultThenAnswer, true },
        { "a good file, Continue Import, then its result", false, Order::answerThenResult, true },
    };

    // Does the same as the namespace-level bytesOf; inside this test the lambda's name hides that
    // function.
    const auto bytesOf = [] (const juce::File& f)
    {
        juce::MemoryBlock bytes;
        f.loadFileAsData (bytes);
        return bytes;
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        TearDown();
        openWindow (true);
        auto& e = editor();
        auto& p = processor();

        // A song with its rendered cue track, loaded for playback and shown as a waveform.
        ASSERT_TRUE (putWindowInState (p, e, ShownState::ready, 16));
        // Waits for Ready with cue audio loaded; refreshStatus then brings the editor up to that
        // status before the baseline is taken.
        ASSERT_TRUE (MessagePump::runUntil ([&]
                                            { return p.getStatus().state == WorkflowState::Ready && p.getStatus().hasCueAudio; },
                                            10000));
        e.refreshStatus();

        // A lambda, not a value: each call serialises the processor's state anew, so it gives the
        // baseline now and the state after the import later.
        const auto savedBefore = [&]
        {
            juce::MemoryBlock block;
            p.getStateInformation (block);
            return block.toString();
        };
        const auto stateBefore = savedBefore();
        const auto statusBefore = p.getStatus();
        const juce::File cueWav (statusBefore.outputWavPath);
        ASSERT_TRUE (cueWav.existsAsFile());
        const auto cueBytesBefore = bytesOf (cueWav);
        // A waveform length above zero shows the cue track is drawn before the drop, so an
        // unchanged length afterwards means the waveform stayed.
        const auto thumbnailLengthBefore = p.getThumbnail().getTotalLength();
        ASSERT_GT (thumbnailLengthBefore, 0.0);

        // The bad file is six bytes of plain text, which the importer must reject as an invalid
        // MIDI file.
        const auto file = row.badFile ? midiFile ("bad.mid", { 'h', 'e', 'l', 'l', 'o', '\n' }) : midiFile ("song.mid");
        drop (file);
        EXPECT_EQ (shownMessage(), textReplaceTimelineQuestion());
        clickOn (textImport());
        ASSERT_TRUE (
            MessagePump::runUntil ([]
                                   { return DialogDriver::openDialogs().size() == 1 && shownMessage() == textMidiImportNoticeBody(); },
                                   10000));
        EXPECT_EQ (p.getStatus().totalBars, 16) << "kept while the file is read";
        EXPECT_TRUE (cueWav.existsAsFile());

        if (row.order == Order::resultThenAnswer)
        {
            ASSERT_TRUE (MessagePump::runUntil ([&]
                                                { return resultStored(); },
                                                10000));
        }
        else
        {
            // In answer-first rows the result must not be stored yet, since it arrives only from a
            // later message; this check keeps the row testing the order its name claims.
            ASSERT_FALSE (resultStored()) << "the answer must come first";
        }

        clickOn (row.confirm ? textContinueImport() : textCancel());
        // Not asserted, because in a Cancel row the import can already be gone.
        MessagePump::runUntil ([&]
                               { return ! Access::pendingImport (e).has_value(); },
                               10000);
        MessagePump::deliverPosted();
        clock.advance (300);
        EXPECT_FALSE (Access::busyOverlayShown (e));

        // A confirmed bad file gets its error dialog after the spinner, and Dismiss closes it
        // before the state checks.
        if (row.badFile)
        {
            ASSERT_TRUE (MessagePump::runUntil ([]
                                                { return DialogDriver::openDialogs().size() == 1; },
                                                10000));
            EXPECT_EQ (shownMessage(), textInvalidMidiFileFormat());
            clickOn (textDismiss());
        }

        ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
        MessagePump::deliverPosted();
        e.refreshStatus();
        const auto status = p.getStatus();

        if (row.confirm && ! row.badFile)
        {
            // The new timeline replaces the song, and its cues are asked for.
            EXPECT_EQ (status.totalBars, 8);
            EXPECT_GT (p.getGenerationRunId(), 0);
            // Parses the processor's freshly saved state and requires recording.totalBars to read
            // 8, so a host saving now stores the new song.
            EXPECT_TRUE (juce::JSON::parse (savedBefore()).getProperty ("recording", {}).getProperty ("totalBars", {}) == juce::var (8));
            continue;
        }

        EXPECT_EQ (status.state, WorkflowState::Ready);
        EXPECT_EQ (status.stateMessage, statusBefore.stateMessage);
        EXPECT_TRUE (status.hasTimeline);
        EXPECT_EQ (status.totalBars, 16);
        EXPECT_EQ (status.outputWavPath, statusBefore.outputWavPath);
        EXPECT_TRUE (status.hasCueAudio);
        // The song is still in the cue slot it had, and nothing moved it to another slot.
        EXPECT_EQ (p.getCueSlotId(), 1);
        EXPECT_EQ (p.getGenerationRunId(), 0) << "nothing is generated again";
        ASSERT_TRUE (cueWav.existsAsFile());
        EXPECT_TRUE (bytesOf (cueWav) == cueBytesBefore) << "the cue WAV is untouched";
        EXPECT_EQ (p.getThumbnail().getTotalLength(), thumbnailLengthBefore) << "the waveform stays";
        EXPECT_EQ (Access::waveformView (e).getFilePath(), cueWav.getFullPathName());
        EXPECT_EQ (savedBefore(), stateBefore) << "the host saves the song as it was";

        // The loaded track still plays: the first bar's tone is heard.
        SimulatedHost host (p, 48000.0, 512);
        float peak = 0.0f;
        host.playTransport (SimulatedTransport::steady (48000.0, 120.0), 0, 4, true, HostFields::all & ~HostFields::barCount,
                            [&peak] (juce::int64, const juce::AudioBuffer<float>& output)
                            { peak = juce::jmax (peak, output.getMagnitude (0, 0, output.getNumSamples())); });
        EXPECT_GT (peak, 0.1f);
    }
}

TEST_F (MidiImportErrorsOnDesktop, AFileWithoutAUsableTimelineShowsItsErrorAndChangesNothing)
{
    // Three bytes cut from the end leave a file that stops before its last track's data does.
    auto truncated = eightBarFile();
    truncated.resize (truncated.size() - 3);

    // Paired in its row with a division of 1 tick per quarter note and a note track, giving the
    // case the row's name describes: bars with no length.
    SmfTrack zeroLengthBars;
    zeroLengthBars.timeSignature (1920, 1, 20).endOfTrack (1920);
    SmfTrack notes;
    notes.noteOn (0, 60).noteOff (3840, 60).endOfTrack (3840);

    // 100,000 tempo events one a beat: 25,001 bars, longer than one cue track holds.
    SmfTrack tempoOnEveryBeat;
    tempoOnEveryBeat.timeSignature (0, 4, 2);

    // Alternates 120 and 121 BPM so every beat carries a new tempo event; 100,000 beats at 480
    // ticks is 48,000,000 ticks.
    for (juce::int64 beat = 0; beat < 100'000; ++beat)
        tempoOnEveryBeat.tempoBpm (beat * 480, beat % 2 == 0 ? 120.0 : 121.0);

    tempoOnEveryBeat.endOfTrack (100'000 * 480);

    struct Row
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        juce::String expected;
    };

    // Each row pairs a file with the exact error text the window must show; the too-long row's
    // text is built from 12 × 60 + 25 and 48000.
    const Row rows[] = {
        { "a MIDI file longer than a cue track holds", makeStandardMidiFile (1, 480, { tempoOnEveryBeat }), textMidiTimelineTooLong (12 * 60 + 25, 48000) },
        { "a broken MIDI file (cut short)", truncated, textInvalidMidiFileFormat() },
        { "a text file named .mid", { 'h', 'e', 'l', 'l', 'o', '\n' }, textInvalidMidiFileFormat() },
        { "a MIDI file without events", makeStandardMidiFile (1, 480, { SmfTrack() }), textMidiFileEmpty() },
        { "a MIDI file in SMPTE time", makeStandardMidiFile (1, 0xe728, { notes }), textSmpteMidiNotSupported() },
        { "a MIDI file whose bars have no length", makeStandardMidiFile (1, 1, { zeroLengthBars, notes }), textImportedTimelineInvalid() },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        TearDown();
        openWindow (true);
        auto& e = editor();

        // Every file, broken or not, first gets the notice; its error appears only after Continue
        // Import and the spinner's 300 ms.
        drop (midiFile ("broken.mid", row.bytes));
        ASSERT_NO_FATAL_FAILURE (expectImportNotice());
        clickOn (textContinueImport());
        ASSERT_TRUE (MessagePump::runUntil ([&]
                                            { return ! Access::pendingImport (e).has_value(); },
                                            10000));
        clock.advance (300);

        ASSERT_TRUE (MessagePump::runUntil ([]
                                            { return DialogDriver::openDialogs().size() == 1; },
                                            10000));
        EXPECT_EQ (shownMessage(), row.expected);
        EXPECT_TRUE (hasButton (textDismiss()));
        // A failed import applies no timeline and starts no generation.
        EXPECT_FALSE (hasImportedTimeline());
        EXPECT_EQ (processor().getGenerationRunId(), 0);

        clickOn (textDismiss());
        ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
    }
}

TEST_F (MidiImportErrorsOnDesktop, AnImportRefusedWhileGeneratingShowsTheProcessorsReasonOnceConfirmed)
{
    // The state changed between the drop's test and the request.
    processor().setStage (WorkflowState::Generating, textGeneratingSpeech());
    // Calls startMidiImport directly while the processor is already Generating, skipping the drop
    // path's check, so the refusal has to come from the processor's answer.
    editor().startMidiImport (midiFile ("song.mid").getFullPathName());
    ASSERT_NO_FATAL_FAILURE (expectImportNotice());
    // Right after the call the result is not stored yet; it arrives from a later message.
    EXPECT_FALSE (resultStored()) << "stored from a later message, after the notice is up";

    clickOn (textContinueImport());
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return ! Access::pendingImport (editor()).has_value(); },
                                        10000));
    clock.advance (300);

    ASSERT_TRUE (MessagePump::runUntil ([]
                                        { return DialogDriver::openDialogs().size() == 1; },
                                        10000));
    // The processor's reason for refusing is shown only after the notice is confirmed and the
    // spinner's time has run.
    EXPECT_EQ (shownMessage(), textSpeechGeneratingImportLater());
}

TEST_F (MidiImportErrorsOnDesktop, AResultWithNeitherTimelineNorErrorSaysTheTimelineIsInvalid)
{
    // A record built by hand, marked ready and accepted but carrying neither a timeline nor an
    // error, is handed straight to finishMidiImport; the window must still show an error instead
    // of nothing.
    PendingMidiImport record;
    record.path = midiFile ("song.mid").getFullPathName();
    record.resultReady = record.noticeAccepted = true;

    editor().finishMidiImport (record);

    ASSERT_EQ (DialogDriver::openDialogs().size(), 1u);
    EXPECT_EQ (shownMessage(), textImportedTimelineInvalid());
}

TEST_F (MidiDropUnderADialogOnDesktop, AFileDroppedWhileADialogIsOpenLeavesNothingCoveringTheWindow)
{
    auto& e = editor();
    // Putting the editor on the desktop gives it a peer, which is needed below to feed drag events
    // through the framework.
    e.addToDesktop (0);
    e.setVisible (true);

    // An error of an earlier import is still shown when the user drags the next file over.
    showMessageDialog (&e, makeThemePalette (0), 1.0f, textMidiImport(), textMidiFileEmpty(), textDismiss());
    ASSERT_EQ (DialogDriver::openDialogs().size(), 1u);

    // The drag takes the framework's route through the window: hovering, then the drop, which
    // the dialog swallows.
    juce::ComponentPeer::DragInfo drag;
    drag.files = { midiFile ("song.mid").getFullPathName() };
    drag.position = { 270, 300 };
    auto* peer = e.getPeer();
    ASSERT_NE (peer, nullptr);
    // handleDragMove shows the drop overlay while hovering; handleDragDrop then lands on the open
    // dialog, which takes the drop, so the window has to hide the overlay itself.
    peer->handleDragMove (drag);
    peer->handleDragDrop (drag);
    MessagePump::deliverPosted();

    // The dialog took the drop, so no import was started.
    EXPECT_FALSE (Access::pendingImport (e).has_value());
    EXPECT_FALSE (Access::midiDropOverlay (e).isVisible()) << "the drop overlay would take every click once the dialog is gone";

    clickOn (textDismiss());
    ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
    EXPECT_FALSE (Access::midiDropOverlay (e).isVisible());

    // The window takes the next drag again (over the waveform this time).
    drag.position = { 270, 520 };
    peer->handleDragMove (drag);
    EXPECT_TRUE (Access::midiDropOverlay (e).isVisible());
    // Leaving the window hides the overlay again.
    peer->handleDragExit (drag);
    EXPECT_FALSE (Access::midiDropOverlay (e).isVisible());

    // Taken off the desktop before the fixture destroys the window.
    e.removeFromDesktop();
}

TEST_F (MidiDropEndToEndOnDesktop, ADroppedMidiFileIsAnsweredGeneratedShownAndPlayedFromTheFirstBar)
{
    // Replaces the fixture's window with one that keeps its own clock, so every timed step, the
    // spinner included, runs in real time.
    openWindow (false); // the window's own clock: the spinner's 300 ms pass for real
    auto& e = editor();
    auto& p = processor();

    drop (midiFile ("Project Export.mid"));
    ASSERT_NO_FATAL_FAILURE (expectImportNotice());
    clickOn (textContinueImport());

    // Waits up to 60000 for the whole chain of answer, import, generation and cue WAV loading; on
    // failure it prints the state's name and message.
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return p.getStatus().state == WorkflowState::Ready && ! p.getStatus().cueAudioLoading; },
                                        60000))
        << workflowStateName (p.getStatus().state) << ": " << p.getStatus().stateMessage;

    const juce::File cue (p.getOutputWavPath());
    EXPECT_TRUE (cue.existsAsFile());
    EXPECT_TRUE (cue.getFileName().startsWith ("Cuewrigth_cue_"));

    // The window's refresh hands the track to the waveform, which draws it once
    // the thumbnail holds it.
    ASSERT_TRUE (MessagePump::runUntil (
        [&]
        {
            // Done once the waveform shows the cue WAV's path, has finished loading and no longer
            // waits for the thumbnail.
            return Access::waveformView (e).getFilePath() == cue.getFullPathName() && ! Access::waveformView (e).isLoading()
                   && ! Access::waveformView (e).isAwaitingThumbnail();
        },
        10000));
    EXPECT_GT (p.getThumbnail().getTotalLength(), 0.0);
    EXPECT_FALSE (Access::busyOverlayShown (e));

    // The host plays from the project's start (its bar count left out: the
    // simulated transport counts from 0, which reads as a count-in): the first
    // half second of bar 1 is the cue WAV's first half second, the spoken "one"
    // in it.
    constexpr int blockSize = 512, blocks = 48000 / 2 / blockSize;
    // Cleared because AudioBuffer starts with undefined contents; each block's output is copied in
    // at block × 512.
    juce::AudioBuffer<float> played (1, blocks * blockSize);
    played.clear();
    SimulatedHost host (p, 48000.0, blockSize);
    host.playTransport (SimulatedTransport::steady (48000.0, 120.0),
                        0,
                        blocks,
                        true,
                        HostFields::all & ~HostFields::barCount,
                        [&played] (juce::int64 block, const juce::AudioBuffer<float>& output)
                        { played.copyFrom (0, (int) block * blockSize, output, 0, 0, blockSize); });

    // Some sound in the first 23552 samples shows the host hears the cue track from bar 1.
    EXPECT_GT (played.getMagnitude (0, 0, played.getNumSamples()), 0.01f);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // Reads the cue WAV through JUCE's basic formats; createReaderFor returns null for a file it
    // cannot read, which the ASSERT catches.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (cue));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> track (1, played.getNumSamples());
    // Reads the first 23552 samples of the WAV's first channel into the one-channel buffer,
    // starting at sample 0.
    reader->read (&track, 0, track.getNumSamples(), 0, true, false);

    // Counts samples that differ by more than 1e-6. Zero means the host's output for the opening
    // of bar 1 matches the WAV's opening sample for sample.
    int differing = 0;

    for (int i = 0; i < played.getNumSamples(); ++i)
        if (std::abs (played.getSample (0, i) - track.getSample (0, i)) > 1.0e-6f)
            ++differing;

    EXPECT_EQ (differing, 0);
}

TEST_F (SettingsRequestResultsOnDesktop, AFeedbackReportsResultIsShownAndTheSpinnerKeepsItsTime)
{
    struct Row
    {
        const char* name;
        int mailClientExitCode;
        bool ok;
    };

    // Exit code 0 of the fake opener is the row with a mail client that opened, and 3 is the row
    // with none, as the row names say.
    const Row rows[] = { { "mail client opened", 0, true }, { "no mail client", 3, false } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        TearDown();
        openWindow (true);
        // The fake opener is given a folder named after the row and the exit code to return;
        // links() holds each link it was asked to open.
        FakeXdgOpen mailClient (folders.root().getChildFile (row.name), row.mailClientExitCode);
        auto& e = editor();

        e.requestFeedbackSubmission ("The cue for bar 9 is late");
        EXPECT_TRUE (Access::busyOverlayShown (e));
        // While the report is in flight, the processor refuses to start another action.
        EXPECT_FALSE (processor().canStartAction());

        ASSERT_TRUE (MessagePump::runUntil ([]
                                            { return DialogDriver::openDialogs().size() == 1; },
                                            10000));
        EXPECT_EQ (mailClient.links().size(), 1);
        EXPECT_TRUE (hasButton (textDismiss()));
        // The success text is compared only up to its first '~' (the whole text if there is none).
        // The failure text must match in full and name the support mailbox.
        EXPECT_TRUE (row.ok ? shownMessage().startsWith (textMailClientOpened ("").upToFirstOccurrenceOf ("~", false, false))
                            : shownMessage() == textCannotOpenMailClient (ProductInfo::supportMailbox()))
            << shownMessage();

        // The message comes at once; the spinner under it ends no sooner than 300
        // ms.
        EXPECT_TRUE (Access::busyOverlayShown (e));
        // The message came at once, but the spinner still runs its full 300 ms on the test clock,
        // and only then can actions start again.
        clock.advance (300);
        EXPECT_FALSE (Access::busyOverlayShown (e));
        EXPECT_TRUE (processor().canStartAction());

        clickOn (textDismiss());
        ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
    }
}

TEST_F (SettingsRequestResultsOnDesktop, AManualUpdateCheckOffersEvenTheSkippedReleaseAndKeepsTheSpinnersTime)
{
    LocalHttpServer::Response release;
    // The feed answers with a version that has a leading v; the skipped version set below has
    // none.
    release.body = R"({"version": "v9.1.0", "download_url": "https://downloads.example.com/Cuewright-9.1.0-win-setup.exe"})";
    LocalHttpServer feed (LocalHttpServer::always (release));
    ASSERT_TRUE (feed.isListening());
    // Points the update checker at the local feed through the environment. It is set before
    // openWindow so the new window's own check reaches the feed, and it is emptied at the end.
    setenv ("CUEWRIGHT_UPDATE_API", feed.url ("/release/latest").toRawUTF8(), 1);

    openWindow (true);
    // Not asserted itself; the next line asserts the count, with a message that explains a
    // failure.
    MessagePump::runUntil ([]
                           { return DialogDriver::openDialogs().size() == 1; },
                           10000);
    ASSERT_EQ (DialogDriver::openDialogs().size(), 1u) << "the window's own check offers it";
    EXPECT_TRUE (Access::updateDialogShown (editor()));
    // exitModalState(0) closes the offer as a dismissal would.
    dialog()->exitModalState (0);
    ASSERT_TRUE (DialogDriver::waitUntilNoneExists());

    // Marks 9.1.0 as skipped; a manual check must still offer it.
    processor().getUpdateChecker().setSkippedVersion ("9.1.0");
    auto& e = editor();
    e.startManualUpdateCheck();
    EXPECT_TRUE (Access::busyOverlayShown (e));

    ASSERT_TRUE (MessagePump::runUntil ([]
                                        { return DialogDriver::openDialogs().size() == 1; },
                                        10000));
    // The dialog can arrive before the test clock has moved at all, so the spinner is still up
    // until 300 ms are advanced.
    EXPECT_TRUE (Access::busyOverlayShown (e)) << "at least 300 ms, however fast the answer";
    clock.advance (300);
    EXPECT_FALSE (Access::busyOverlayShown (e));

    dialog()->exitModalState (0);
    ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
    setenv ("CUEWRIGHT_UPDATE_API", "", 1);
}

TEST_F (SettingsRequestResultsOnDesktop, AManualUpdateCheckAskedWhileTheWindowsOwnCheckRunsSharesItsAnswerAndOffersOnce)
{
    LocalHttpServer::Response release;
    release.body = R"({"version": "9.1.0", "download_url": "https://downloads.example.com/Cuewright-9.1.0-win-setup.exe"})";
    // The feed holds its reply until releaseHeldResponses, keeping the window's own check in
    // flight while the manual check is asked for.
    release.holdUntilReleased = true;
    LocalHttpServer feed (LocalHttpServer::always (release));
    ASSERT_TRUE (feed.isListening());
    setenv ("CUEWRIGHT_UPDATE_API", feed.url ("/release/latest").toRawUTF8(), 1);

    // The window's own check waits on the feed while the user asks for one.
    openWindow (true);
    // Waits until the feed has received the window's own request, so the manual check starts while
    // that request is in flight.
    ASSERT_TRUE (MessagePump::runUntil ([&feed]
                                        { return feed.requests().size() == 1; },
                                        5000));
    auto& e = editor();
    e.startManualUpdateCheck();
    EXPECT_TRUE (Access::busyOverlayShown (e));

    feed.releaseHeldResponses();
    ASSERT_TRUE (MessagePump::runUntil ([]
                                        { return DialogDriver::openDialogs().size() == 1; },
                                        10000));
    clock.advance (300);
    EXPECT_FALSE (Access::busyOverlayShown (e)) << "the manual check got its answer";
    EXPECT_FALSE (Access::manualUpdateCheckRunning (e));

    // Every answer the checker had is delivered.
    EXPECT_TRUE (MessagePump::runUntil ([this] { return processor().getUpdateChecker().getInFlightChecks() == 0; }));
    MessagePump::deliverPosted();

    // One request at the feed shows the manual check joined the running check instead of sending
    // its own.
    EXPECT_EQ (DialogDriver::openDialogs().size(), 1u) << "one offer, not one per request";
    EXPECT_EQ (feed.requests().size(), 1u);

    dialog()->exitModalState (0);
    ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
    setenv ("CUEWRIGHT_UPDATE_API", "", 1);
}

TEST_F (SettingsRequestResultsOnDesktop, AManualUpdateCheckInAWindowOpenedAgainIsAnswered)
{
    // The clock is installed again after the reopen because it drives only the editor it was
    // installed on.
    window->closeEditor();
    window->reopenEditor();
    clock.install (editor());
    MessagePump::deliverPosted();

    LocalHttpServer::Response release;
    release.body = R"({"version": "9.1.0", "download_url": "https://downloads.example.com/Cuewright-9.1.0-win-setup.exe"})";
    // The feed is started after the reopen, and the test expects exactly one request at it, from
    // the manual check.
    LocalHttpServer feed (LocalHttpServer::always (release));
    ASSERT_TRUE (feed.isListening());
    setenv ("CUEWRIGHT_UPDATE_API", feed.url ("/release/latest").toRawUTF8(), 1);

    auto& e = editor();
    e.startManualUpdateCheck();

    ASSERT_TRUE (MessagePump::runUntil ([]
                                        { return DialogDriver::openDialogs().size() == 1; },
                                        10000));
    clock.advance (300);
    EXPECT_FALSE (Access::busyOverlayShown (e));
    EXPECT_EQ (feed.requests().size(), 1u);

    dialog()->exitModalState (0);
    ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
    setenv ("CUEWRIGHT_UPDATE_API", "", 1);
}

TEST_F (SettingsRequestResultsOnDesktop, TheAutomaticUpdateOfferIsShownOncePerWindowAndNeverForTheSkippedRelease)
{
    // Builds a successful result by hand with the given availability and version, passed straight
    // to onUpdateCheckResult without any network.
    const auto result = [] (bool available, const juce::String& version)
    {
        UpdateCheckResult r;
        r.ok = true;
        r.updateAvailable = available;
        r.latest.version = version;
        r.latest.downloadUrl = "https://downloads.example.com/Cuewright-" + version + "-win-setup.exe";
        return r;
    };

    auto& e = editor();
    // Skipped with a leading v: the offer for "1.6.0" must still be held back, so the comparison
    // ignores that v.
    processor().getUpdateChecker().setSkippedVersion ("v1.6.0");

    e.onUpdateCheckResult (result (false, "1.7.0"));
    EXPECT_FALSE (Access::updateDialogShown (e)) << "nothing newer";

    e.onUpdateCheckResult (result (true, "1.6.0"));
    EXPECT_FALSE (Access::updateDialogShown (e)) << "the skipped release, its leading v aside";

    EXPECT_TRUE (DialogDriver::openDialogs().empty());

    // A release newer than the skipped one is offered, in a dialog owned by this editor.
    e.onUpdateCheckResult (result (true, "1.6.1"));
    EXPECT_TRUE (Access::updateDialogShown (e)) << "a release newer than the skipped one";
    ASSERT_EQ (DialogDriver::openDialogs().size(), 1u);
    EXPECT_EQ (dialog()->getOwner(), &e);

    // Once per window, whatever comes later.
    dialog()->exitModalState (0);
    ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
    // After one offer in this window, a later result marked available opens nothing, even for a
    // newer release.
    e.onUpdateCheckResult (result (true, "1.7.0"));
    MessagePump::deliverPosted();
    EXPECT_TRUE (DialogDriver::openDialogs().empty());
}

TEST_F (OvertakenImportOnDesktop, AnImportWhoseSessionTheHostReplacedIsAbandonedAndTheHostsSessionIsLeftAlone)
{
    enum class Before
    {
        noTimeline,
        sixteenBarSong
    };

    enum class While
    {
        theNoticeIsUp,
        theReplaceQuestionIsUp
    };

    struct Row
    {
        const char* name;
        Before before;
        While when;
        // What the host does in the middle of the import; it returns false if it could not do it,
        // which fails the row.
        std::function<bool (CuewrightAudioProcessor&)> hostDoes;
        // abandoned: whether the window must refuse the import with the overtaken message.
        // barsAfter: the bars the session holds at the end, with 0 meaning no timeline.
        bool abandoned;
        int barsAfter;
    };

    const auto restoreTwelve = [] (CuewrightAudioProcessor& p)
    { return restoreTwelveBarSong (p); };

    // The first six rows change the host's session while a question is up, by restoring a song,
    // changing the sample rate or clearing it, and must end in the overtaken message with the
    // host's session left as it is. The last row prepares again at 48000, which must not count as
    // a change, so the 8-bar file is applied.
    const Row rows[] = {
        { "no timeline, a drop, a 12-bar song restored while the notice is up", Before::noTimeline, While::theNoticeIsUp, restoreTwelve, true, 12 },
        { "Import answered for a 16-bar song, a 12-bar song restored while the notice is up", Before::sixteenBarSong, While::theNoticeIsUp, restoreTwelve, true, 12 },
        { "a 12-bar song restored while the replace question is up", Before::sixteenBarSong, While::theReplaceQuestionIsUp, restoreTwelve, true, 12 },
        { "Import answered, the host's rate changed to 44.1 kHz while the notice is up", Before::sixteenBarSong, While::theNoticeIsUp, [] (CuewrightAudioProcessor& p)
          { p.prepareToPlay (44100.0, 512); return true; },
          true,
          16 },
        { "no timeline, the host's rate changed while the notice is up", Before::noTimeline, While::theNoticeIsUp, [] (CuewrightAudioProcessor& p)
          { p.prepareToPlay (44100.0, 512); return true; },
          true,
          0 },
        { "the session cleared while the notice is up", Before::sixteenBarSong, While::theNoticeIsUp, [] (CuewrightAudioProcessor& p)
          { p.clearSession(); return true; },
          true,
          0 },
        { "the host prepares again at the same rate: the import goes ahead", Before::sixteenBarSong, While::theNoticeIsUp, [] (CuewrightAudioProcessor& p)
          { p.prepareToPlay (48000.0, 512); return true; },
          false,
          8 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        TearDown();
        openWindow (true);
        auto& e = editor();
        auto& p = processor();

        if (row.before == Before::sixteenBarSong)
        {
            ASSERT_TRUE (putWindowInState (p, e, ShownState::ready, 16));
            e.refreshStatus();
        }

        drop (midiFile ("song.mid"));

        if (row.before == Before::sixteenBarSong)
        {
            ASSERT_EQ (shownMessage(), textReplaceTimelineQuestion());

            // In this row the host acts before Import is clicked, so no notice step runs, and the
            // overtaken message must follow the Import answer directly.
            if (row.when == While::theReplaceQuestionIsUp)
            {
                ASSERT_TRUE (row.hostDoes (p));
            }

            clickOn (textImport());
        }

        if (row.when == While::theNoticeIsUp)
        {
            ASSERT_TRUE (MessagePump::runUntil ([]
                                                { return DialogDriver::openDialogs().size() == 1 && shownMessage() == textMidiImportNoticeBody(); },
                                                2000));
            ASSERT_TRUE (MessagePump::runUntil ([&]
                                                { return resultStored(); },
                                                10000));
            // The host acts after the result is stored but before the answer, so the change
            // happens between reading the file and applying it.
            ASSERT_TRUE (row.hostDoes (p));
        }

        // What the host left: the session, its cue track and its saved state.
        const auto hostsStatus = p.getStatus();
        // Captured after the host acted, so the checks compare against the host's new session, not
        // the one from before the drop.
        const auto hostsState = [&]
        {
            juce::MemoryBlock block;
            p.getStateInformation (block);
            return block.toString();
        }();
        const juce::File hostsTrack (hostsStatus.outputWavPath);
        const auto hostsTrackBytes = bytesOf (hostsTrack);

        if (row.when == While::theNoticeIsUp)
        {
            clickOn (textContinueImport());
            MessagePump::runUntil ([&]
                                   { return ! Access::pendingImport (e).has_value(); },
                                   10000);
            ASSERT_TRUE (settleProcessor (p));
            clock.advance (300);
            EXPECT_FALSE (Access::busyOverlayShown (e));
        }

        // Only the same-rate row reaches this point: the import is applied with its 8 bars, and a
        // generation run is started.
        if (! row.abandoned)
        {
            ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
            EXPECT_EQ (p.getStatus().totalBars, row.barsAfter);
            EXPECT_GT (p.getGenerationRunId(), 0);
            continue;
        }

        ASSERT_TRUE (MessagePump::runUntil ([]
                                            { return DialogDriver::openDialogs().size() == 1; },
                                            2000));
        EXPECT_EQ (shownMessage(), textMidiImportOvertaken());
        // The abandoned import is also written to the debug log.
        EXPECT_TRUE (DebugLog::instance().getText().contains ("MIDI import abandoned"));
        clickOn (textDismiss());
        ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
        ASSERT_TRUE (settleProcessor (p));

        // Nothing of the host's session was cleared, replaced or rendered into.
        const auto status = p.getStatus();
        // A row with barsAfter 0 must end with no timeline at all, as the host left it.
        EXPECT_EQ (status.hasTimeline, row.barsAfter > 0);

        if (row.barsAfter > 0)
        {
            EXPECT_EQ (status.totalBars, row.barsAfter);
        }

        EXPECT_EQ (status.state, hostsStatus.state);
        EXPECT_EQ (status.outputWavPath, hostsStatus.outputWavPath);
        EXPECT_EQ (p.getGenerationRunId(), 0) << "nothing is generated";
        // The state saved now must equal the state captured right after the host acted, so the
        // host saves its own session and not the dropped file's.
        EXPECT_EQ ([&]
                   { juce::MemoryBlock b; p.getStateInformation (b); return b.toString(); }(),
                   hostsState)
            << "the host saves its own session";

        // A session without a cue track has an empty path and no file to compare.
        if (hostsStatus.outputWavPath.isNotEmpty())
        {
            ASSERT_TRUE (hostsTrack.existsAsFile());
            EXPECT_TRUE (bytesOf (hostsTrack) == hostsTrackBytes) << "the cue track is untouched";
        }
    }
}
