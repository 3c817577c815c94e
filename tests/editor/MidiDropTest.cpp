// The window as a MIDI drop target: which drops it takes (extensions in any case, existing files
// only, the first MIDI file in drop order), when it refuses them (Settings page, spinner showing,
// generating), the drop overlay, and an import with the notice switched off, which asks nothing.

#include "engine/MidiImport.h"
#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/ManualEditorClock.h"
#include "harness/MessagePump.h"
#include "harness/SmfTrack.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WindowStates.h"
#include "support/EngineTexts.h"
#include "support/UiLanguage.h"
#include "support/UserPreferences.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Access = EditorTestAccess;

// Each test gets its own temporary user folders, an editor window opened with an English
// interface, and a manual clock installed on that editor, so the spinner's timing moves only when
// a test calls clock.advance. TearDown destroys the window, and a test may call TearDown and SetUp
// again to get a fresh one.
struct MidiDrop : ::testing::Test
{
    TemporaryUserFolders folders;
    std::unique_ptr<HeadlessEditor> window;
    ManualEditorClock clock;

    void SetUp() override
    {
        setUiLanguage (UiLanguage::english);
        window = std::make_unique<HeadlessEditor>();
        // Messages posted while the window was being made are delivered before the clock is
        // installed on its editor.
        MessagePump::deliverPosted();
        clock.install (editor());
    }

    void TearDown() override { window.reset(); }

    CuewrightAudioProcessorEditor& editor() { return window->editor(); }
    CuewrightAudioProcessor& processor() { return window->processor(); }

    // Creates any missing parent folders, so a name such as "archive.mid.d/song" makes a folder
    // and a file inside it. Each call overwrites the file, by default with eight bars of steady
    // four-four MIDI.
    juce::File file (const juce::String& name, const std::vector<std::uint8_t>& bytes = steadyFourFourFile (8))
    {
        const auto f = folders.documents().getChildFile (name);
        f.getParentDirectory().createDirectory();
        f.replaceWithData (bytes.data(), bytes.size());
        return f;
    }

    /** Whether a drop of these paths starts an import. */
    bool dropStartsAnImport (const juce::StringArray& paths)
    {
        // A drop counts as starting an import only if it moved the editor's import request
        // counter. The drop point 10, 10 plays no part in the checks.
        const auto before = Access::importRequestCounter (editor());
        editor().filesDropped (paths, 10, 10);
        return Access::importRequestCounter (editor()) != before;
    }
};
} // namespace

TEST_F (MidiDrop, AnExistingFileEndingInMidOrMidiInAnyCaseIsAccepted)
{
    // A folder whose name ends in ".mid" checks that only existing files, not folders, are taken.
    const auto folderNamedMid = folders.documents().getChildFile ("Exports.mid");
    ASSERT_TRUE (folderNamedMid.createDirectory());

    struct Row
    {
        juce::String path;
        bool accepted;
    };

    // Accepted rows are existing files whose last extension is .mid or .midi in any case. Refused
    // rows have another last extension, no extension, a dot only in a folder's name, a folder, a
    // missing file, an empty path or a relative path.
    const Row rows[] = {
        { file ("song.mid").getFullPathName(), true },
        { file ("SONG.MID").getFullPathName(), true },
        { file ("song.Midi").getFullPathName(), true },
        { file ("song.mIDI").getFullPathName(), true },
        { file ("song.mid.txt").getFullPathName(), false },
        { file ("song.midi.bak").getFullPathName(), false },
        { file ("song.mi").getFullPathName(), false },
        { file ("song.smf").getFullPathName(), false },
        { file ("mid").getFullPathName(), false },
        { file ("archive.mid.d/song").getFullPathName(), false }, // the "." is in a folder's name
        { folderNamedMid.getFullPathName(), false },
        { folders.documents().getChildFile ("missing.mid").getFullPathName(), false },
        { {}, false },
        { "relative/song.mid", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.path);
        // firstMidiFile returns the accepted path unchanged or an empty string, and
        // isInterestedInFileDrag must agree with it row by row.
        EXPECT_EQ (CuewrightAudioProcessorEditor::firstMidiFile ({ row.path }), row.accepted ? row.path : juce::String());
        EXPECT_EQ (editor().isInterestedInFileDrag ({ row.path }), row.accepted);
    }
}

TEST_F (MidiDrop, OfSeveralDroppedFilesTheFirstMidiFileInDropOrderIsImported)
{
    const auto text = file ("notes.txt");
    const auto second = file ("second.MID");
    const auto third = file ("third.mid");
    // Drop order matters here: the text file is not MIDI and gone.mid does not exist, so
    // second.MID is the first acceptable path and third.mid is passed over.
    const juce::StringArray dropped{ text.getFullPathName(),
                                     folders.documents().getChildFile ("gone.mid").getFullPathName(),
                                     second.getFullPathName(),
                                     third.getFullPathName() };

    EXPECT_EQ (CuewrightAudioProcessorEditor::firstMidiFile (dropped), second.getFullPathName());

    // With the notice switched off, the drop starts the import without asking first.
    UserPreferences::instance().setSuppressMidiTimelineImportWarning();
    ASSERT_TRUE (dropStartsAnImport (dropped));
    ASSERT_TRUE (Access::pendingImport (editor()).has_value());
    EXPECT_EQ (Access::pendingImport (editor())->path, second.getFullPathName());
}

TEST_F (MidiDrop, ADragsFilesAreExaminedOnceForTheWholeDragAndTheChosenFileAgainWhenDropped)
{
    // The framework asks on every move of the pointer; a drag may offer many thousands of paths.
    UserPreferences::instance().setSuppressMidiTimelineImportWarning();
    const auto later = folders.documents().getChildFile ("later.mid");
    const juce::StringArray dragged { later.getFullPathName() };

    // The file does not exist yet when the drag enters, so the drag is judged unacceptable.
    editor().fileDragEnter (dragged, 10, 10);
    EXPECT_FALSE (editor().isInterestedInFileDrag (dragged));
    // The file appears during the drag, but the verdict made on entry is kept for the rest of that
    // drag.
    file ("later.mid");
    editor().fileDragMove (dragged, 20, 20);
    EXPECT_FALSE (editor().isInterestedInFileDrag (dragged)) << "the same drag, looked at again";
    EXPECT_FALSE (Access::midiDropOverlay (editor()).isVisible());
    editor().fileDragExit (dragged);

    // Once the drag has left, the same paths are examined again and now pass.
    EXPECT_TRUE (editor().isInterestedInFileDrag (dragged)) << "the next drag is looked at afresh";
    editor().fileDragEnter (dragged, 10, 10);
    EXPECT_TRUE (Access::midiDropOverlay (editor()).isVisible());

    // Taken away while it hovered: nothing to import.
    ASSERT_TRUE (later.deleteFile());
    // The chosen file is checked once more at drop time; because it has gone, nothing is imported,
    // and the overlay is hidden as well.
    EXPECT_FALSE (dropStartsAnImport (dragged));
    EXPECT_FALSE (Access::midiDropOverlay (editor()).isVisible());
}

TEST_F (MidiDrop, DropsAreRefusedOnTheSettingsPageWhileTheSpinnerShowsAndWhileGenerating)
{
    const juce::StringArray midi{ file ("song.mid").getFullPathName() };

    struct Row
    {
        const char* situation;
        std::function<void (MidiDrop&)> enter;
    };

    const Row rows[] = {
        { "Settings page", [] (MidiDrop& t)
          { t.editor().showPage (EditorPage::settings); } },
        { "busy overlay", [] (MidiDrop& t)
          { t.editor().showBusyOverlay(); } },
        { "generating display", [] (MidiDrop& t)
          { t.editor().beginGeneratingDisplay(); } },
        { "processor generating", [] (MidiDrop& t)
          { t.processor().setStage (WorkflowState::Generating, textGeneratingSpeech()); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.situation);
        // Each situation gets a fresh window so one row's state does not carry into the next. The
        // first TearDown destroys the window made by the fixture's own SetUp.
        TearDown();
        SetUp();
        row.enter (*this);

        // All four situations refuse an existing MIDI file, both for the drop itself and for the
        // interest test.
        EXPECT_FALSE (editor().canAcceptMidiDrop());
        EXPECT_FALSE (editor().isInterestedInFileDrag (midi));

        editor().fileDragEnter (midi, 10, 10);
        editor().fileDragMove (midi, 20, 20);
        EXPECT_FALSE (Access::midiDropOverlay (editor()).isVisible());
        // Even after an enter and a move, no overlay is shown and the editor does not record an
        // active drag.
        EXPECT_FALSE (Access::midiDragActive (editor()));

        EXPECT_FALSE (dropStartsAnImport (midi));
        EXPECT_FALSE (Access::pendingImport (editor()).has_value());
    }
}

TEST_F (MidiDrop, TheOverlayCoversTheWindowOnlyWhileAnAcceptableDragHovers)
{
    auto& e = editor();
    auto& overlay = Access::midiDropOverlay (e);
    const juce::StringArray midi{ file ("song.mid").getFullPathName() };
    const juce::StringArray text{ file ("notes.txt").getFullPathName() };

    e.fileDragEnter (text, 10, 10);
    EXPECT_FALSE (overlay.isVisible());

    e.fileDragEnter (midi, 10, 10);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (Access::midiDragActive (e));
    // The overlay covers the whole editor and is its last child, so it is painted above every
    // other child.
    EXPECT_EQ (overlay.getBounds(), e.getLocalBounds());
    EXPECT_EQ (e.getIndexOfChildComponent (&overlay), e.getNumChildComponents() - 1) << "in front of every child";

    // Moving with non-MIDI paths hides the overlay again, and moving with MIDI paths shows it
    // again.
    e.fileDragMove (text, 20, 20);
    EXPECT_FALSE (overlay.isVisible());
    e.fileDragMove (midi, 30, 30);
    EXPECT_TRUE (overlay.isVisible());

    e.fileDragExit (midi);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (Access::midiDragActive (e));

    // Dropping hides it as well, a refused drop included.
    e.fileDragEnter (midi, 10, 10);
    // A drop of text paths is refused, yet it still ends the drag that the MIDI paths began.
    e.filesDropped (text, 10, 10);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (Access::midiDragActive (e));
}

TEST_F (MidiDrop, TheOverlayTakesTheThemeAndAScaleOfAtLeastThreeQuarters)
{
    auto& e = editor();
    // 405 × 465 is exactly 0.75 of 540 × 620 in both directions, and the overlay's scale is
    // expected to be 0.75 at this size.
    e.setSize (405, 465);
    e.applyTheme (1);
    e.setMidiDropOverlayVisible (true);

    auto& overlay = Access::midiDropOverlay (e);
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, 405, 465));
    // Only the palette's mode is compared with the theme's palette.
    EXPECT_EQ (overlay.getPalette().mode, makeThemePalette (1).mode);
    EXPECT_FLOAT_EQ (overlay.getScale(), 0.75f);
}

TEST_F (MidiDrop, WithTheNoticeSwitchedOffTheImportIsAppliedAsSoonAsTheResultComesAfterTheSpinnersTime)
{
    UserPreferences::instance().setSuppressMidiTimelineImportWarning();
    auto& e = editor();
    const auto midi = file ("song.mid");

    ASSERT_TRUE (dropStartsAnImport ({ midi.getFullPathName() }));
    EXPECT_TRUE (Access::busyOverlayShown (e));
    // noticeAccepted is already set because the notice is switched off.
    EXPECT_TRUE (Access::pendingImport (e)->noticeAccepted);
    EXPECT_FALSE (Access::pendingImport (e)->resultReady) << "the result comes from a later message";

    // The result arrives at once on the test clock: the join waits for the spinner's 300 ms.
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return ! Access::pendingImport (e).has_value(); },
                                        10000));
    // The result has been joined, but it is held back: the overlay still shows and no timeline is
    // applied until the spinner's time has passed.
    EXPECT_TRUE (Access::busyOverlayShown (e));
    EXPECT_FALSE (processor().getStatus().hasTimeline);

    // At 299 ms the spinner's 300 ms are one short; the next millisecond reaches 300, hides the
    // overlay and applies the timeline.
    clock.advance (299);
    EXPECT_TRUE (Access::busyOverlayShown (e));
    clock.advance (1);
    EXPECT_FALSE (Access::busyOverlayShown (e));

    const auto status = processor().getStatus();
    EXPECT_TRUE (status.hasTimeline);
    // The reference import runs directly at a rate of 48000, and only its bar count is compared
    // with the processor's status.
    const auto expected = importMidiTimeline (midi.getFullPathName(), 48000.0);
    ASSERT_TRUE (expected.timeline.has_value());
    EXPECT_EQ (status.totalBars, expected.timeline->totalBars);
    EXPECT_GT (processor().getGenerationRunId(), 0) << "the import asks for the cues";
}

TEST_F (MidiDrop, AResultForAnotherImportOrACancelledOneIsDropped)
{
    UserPreferences::instance().setSuppressMidiTimelineImportWarning();
    auto& e = editor();
    ASSERT_TRUE (dropStartsAnImport ({ file ("song.mid").getFullPathName() }));
    const auto id = Access::pendingImport (e)->requestId;

    // A result stored under a number other than the pending one leaves the pending import waiting.
    e.storeMidiImportResult (id + 1, importMidiTimeline (file ("other.mid").getFullPathName(), 48000.0));
    EXPECT_FALSE (Access::pendingImport (e)->resultReady);

    e.cancelMidiImport (id);
    EXPECT_FALSE (Access::pendingImport (e).has_value());
    // Cancelling moves the counter past the cancelled number, so a later result carrying that
    // number can never match a new import.
    EXPECT_GT (Access::importRequestCounter (e), id) << "no older number can match again";

    // The processor's own result for the cancelled number finds nothing.
    MessagePump::runFor (200);
    // The real-time wait lets the processor's result arrive, and the clock passes the spinner's
    // time; neither brings a timeline or the overlay back.
    clock.advance (1000);
    EXPECT_FALSE (processor().getStatus().hasTimeline);
    EXPECT_FALSE (Access::busyOverlayShown (e));
}

TEST_F (MidiDrop, AWindowClosedDuringAnImportAppliesNothing)
{
    UserPreferences::instance().setSuppressMidiTimelineImportWarning();
    ASSERT_TRUE (dropStartsAnImport ({ file ("song.mid").getFullPathName() }));

    // The window is closed while its import is pending, and 300 ms of messages are then run; the
    // processor must end with no timeline.
    window->closeEditor();
    MessagePump::runFor (300);

    EXPECT_FALSE (processor().getStatus().hasTimeline);
}
