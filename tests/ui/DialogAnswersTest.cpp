// How dialogs answer: clicked as a user clicks them (mouse events through the window's peer, under
// Xvfb), closed with Escape, by the window's close request, by the host ending modal states, or
// dismissed by their owner. Every dialog answers at most once, with the cancel answer when no
// button was pressed, and never after its owner is gone.

#include "ui/PluginDialogWindow.h"
#include "ui/StandardDialogs.h"

#include "harness/DialogDriver.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// One recorded callback call; confirm dialogs always record optionTicked as false, so only the
// option dialog can set it.
struct Answer
{
    bool confirmed = false;
    bool optionTicked = false;
};

using Answers = std::shared_ptr<std::vector<Answer>>;

struct DialogAnswersOnDesktop : ::testing::Test
{
    TemporaryUserFolders folders;
    const ThemePalette palette = makeThemePalette (0);
    // Each callback captures a copy of this shared pointer, so the vector stays alive as long as
    // any dialog still holds its callback, even past the fixture.
    Answers answers = std::make_shared<std::vector<Answer>>();

    void TearDown() override
    {
        // Closing every dialog after each test keeps a failed test from leaving a window that
        // top() would find in the next one.
        DialogDriver::closeAll();
    }

    void openConfirm (juce::Component* parent = nullptr)
    {
        // The callback turns the single bool into an Answer with optionTicked false.
        showConfirmDialog (parent, palette, 1.0f, "Replace?", "The timeline will be replaced.", "Replace", "Cancel", [a = answers] (bool confirmed) { a->push_back ({ confirmed, false }); });
    }

    void openConfirmWithOption (juce::Component* parent = nullptr)
    {
        showConfirmWithOptionDialog (parent, palette, 1.0f, "Import", "Read the notice.", "Continue", "Cancel", "Don't show again", [a = answers] (bool confirmed, bool ticked) { a->push_back ({ confirmed, ticked }); });
    }

    /** Lets the modal manager finish: closed dialogs answer and are deleted. */
    static void settle()
    {
        // Waits until the number of dialogs that still exist equals the number still open, which
        // means every closed dialog lingering for deletion is gone. It gives up after 10000 units
        // of the pump's limit. The posted messages are then flushed so deferred work has run
        // before the test checks.
        MessagePump::runUntil ([] { return DialogDriver::existingDialogCount() == (int) DialogDriver::openDialogs().size(); }, 10000);
        MessagePump::deliverPosted();
    }

    static PluginDialogWindow& top()
    {
        auto* dialog = DialogDriver::topDialog();

        // Throwing instead of returning null makes a missing dialog a reported test failure rather
        // than a null dereference.
        if (dialog == nullptr)
            throw std::runtime_error ("no dialog is open");

        return *dialog;
    }

    static juce::Button& button (const juce::String& text)
    {
        auto* b = DialogDriver::findButton (top(), text);

        if (b == nullptr)
            throw std::runtime_error (("no button " + text).toStdString());

        return *b;
    }
};

/** A component that stands for the host's own modal window. */
struct HostModalWindow : juce::Component
{
    HostModalWindow()
    {
        setBounds (10, 10, 200, 100);
        addToDesktop (0);
        // Entering a modal state without taking keyboard focus gives the test a modal window that
        // belongs to no dialog. The owner test checks that it stays modal after dialogs are
        // dismissed.
        enterModalState (false);
    }
};
} // namespace

TEST_F (DialogAnswersOnDesktop, EachButtonOfAConfirmDialogDeliversItsAnswerOnceEvenWhenClickedAgain)
{
    const struct
    {
        const char* buttonText;
        bool expected;
    } rows[] = { { "Replace", true }, { "Cancel", false } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.buttonText);
        answers->clear();
        openConfirm();

        auto& pressed = button (row.buttonText);
        // The SafePointer becomes null once the window is deleted, so the test can tell closing
        // apart from deletion.
        juce::Component::SafePointer<juce::Component> window (&top());
        DialogDriver::click (pressed);

        // The answer must arrive during the click itself, before any turn of the message loop.
        ASSERT_EQ (answers->size(), 1u);
        EXPECT_EQ (answers->front().confirmed, row.expected);
        // The test expects the closed dialog to drop out of openDialogs at once while it still
        // exists, which is what the later existingDialogCount checks rely on.
        EXPECT_TRUE (DialogDriver::openDialogs().empty());

        // The window lingers until the next turn of the message loop: a second click changes nothing.
        ASSERT_NE (window.getComponent(), nullptr);
        // The same button reference is still valid because its window has not been deleted yet.
        DialogDriver::click (pressed);
        settle();

        EXPECT_EQ (answers->size(), 1u);
        EXPECT_EQ (window.getComponent(), nullptr);
    }
}

TEST_F (DialogAnswersOnDesktop, TheOptionDialogDeliversTheCheckboxStateAtTheMomentOfThePress)
{
    const struct
    {
        // Each click flips the checkbox. An odd count ticks it and an even count leaves it
        // unticked, so 2 clicks give ticked false. Cancel still reports the box's state: 1 click
        // then Cancel gives confirmed false, ticked true.
        int optionClicks;
        const char* buttonText;
        bool confirmed, ticked;
    } rows[] = {
        { 0, "Continue", true, false },
        { 1, "Continue", true, true },
        { 2, "Continue", true, false },
        { 1, "Cancel", false, true },
        { 0, "Cancel", false, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.optionClicks) + " clicks, then " + row.buttonText);
        answers->clear();
        openConfirmWithOption();

        auto* option = DialogDriver::findToggle (top());
        ASSERT_NE (option, nullptr);
        EXPECT_FALSE (option->getToggleState());

        for (int i = 0; i < row.optionClicks; ++i)
            DialogDriver::click (*option);

        // Toggling the checkbox alone must not answer.
        EXPECT_TRUE (answers->empty());
        DialogDriver::click (button (row.buttonText));

        ASSERT_EQ (answers->size(), 1u);
        EXPECT_EQ (answers->front().confirmed, row.confirmed);
        EXPECT_EQ (answers->front().optionTicked, row.ticked);
        // Settling before the next row deletes this dialog, so top() finds the newly opened one.
        settle();
    }
}

TEST_F (DialogAnswersOnDesktop, EveryWayOfClosingWithoutAButtonDeliversTheCancelAnswerOnce)
{
    const struct
    {
        const char* how;
        std::function<void (PluginDialogWindow&)> close;
    } closers[] = {
        { "Escape", [] (PluginDialogWindow& w) { DialogDriver::pressKey (w, juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "Escape with the message focused", [] (PluginDialogWindow& w)
          {
              // The message's text editor takes focus first, so Escape must still reach the dialog
              // from a focused child. The result of findTextEditor is used without a check.
              DialogDriver::findTextEditor (w)->grabKeyboardFocus();
              DialogDriver::pressKey (w, juce::KeyPress (juce::KeyPress::escapeKey));
          } },
        { "the window's close request", [] (PluginDialogWindow& w) { w.userTriedToCloseWindow(); } },
        { "the host ending every modal state", [] (PluginDialogWindow&) { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); } },
        { "another component ending its modal state", [] (PluginDialogWindow& w) { w.exitModalState (0); } },
    };

    for (const auto& closer : closers)
    {
        for (const auto withOption : { false, true })
        {
            SCOPED_TRACE (juce::String (closer.how) + (withOption ? ", option dialog" : ", confirm dialog"));
            answers->clear();

            if (withOption)
            {
                openConfirmWithOption();
                // Unlike the Cancel button, closing without a button must report optionTicked
                // false even though the box is ticked.
                DialogDriver::click (*DialogDriver::findToggle (top())); // ticked, yet no button answered
            }
            else
            {
                openConfirm();
            }

            closer.close (top());
            settle();

            // Exactly one answer is expected even from closers that both end the modal state and
            // close the window.
            ASSERT_EQ (answers->size(), 1u);
            EXPECT_FALSE (answers->front().confirmed);
            EXPECT_FALSE (answers->front().optionTicked);
            EXPECT_EQ (DialogDriver::existingDialogCount(), 0);
        }
    }
}

TEST_F (DialogAnswersOnDesktop, TheMessageDialogsButtonAndEscapeBothJustCloseIt)
{
    // A message dialog takes no callback, so only its closing and deletion are checked.
    showMessageDialog (nullptr, palette, 1.0f, "Import failed", "The file is not a MIDI file.", "Dismiss");
    DialogDriver::click (button ("Dismiss"));
    EXPECT_TRUE (DialogDriver::openDialogs().empty());
    settle();
    EXPECT_EQ (DialogDriver::existingDialogCount(), 0);

    showMessageDialog (nullptr, palette, 1.0f, "Import failed", "The file is not a MIDI file.", "Dismiss");
    DialogDriver::pressKey (top(), juce::KeyPress (juce::KeyPress::escapeKey));
    settle();
    EXPECT_EQ (DialogDriver::existingDialogCount(), 0);
}

TEST_F (DialogAnswersOnDesktop, WithoutACallbackTheButtonsOnlyClose)
{
    // Empty callbacks are passed; the buttons and Escape must still close the three dialogs, which
    // are all settled at once.
    showConfirmDialog (nullptr, palette, 1.0f, "Title", "Message", "Yes", "No", {});
    DialogDriver::click (button ("Yes"));
    showConfirmWithOptionDialog (nullptr, palette, 1.0f, "Title", "Message", "Yes", "No", "Option", {});
    DialogDriver::click (button ("No"));
    showConfirmDialog (nullptr, palette, 1.0f, "Title", "Message", "Yes", "No", {});
    DialogDriver::pressKey (top(), juce::KeyPress (juce::KeyPress::escapeKey));
    settle();

    EXPECT_EQ (DialogDriver::existingDialogCount(), 0);
}

TEST_F (DialogAnswersOnDesktop, AnOwnerDismissesOnlyItsOwnDialogsAndTheyAnswerNothing)
{
    // The panel is a child of the editor, so a dialog owned by the panel counts as owned by the
    // editor.
    juce::Component editor, panelOfTheEditor, otherEditor;
    editor.setBounds (0, 0, 540, 620);
    editor.addAndMakeVisible (panelOfTheEditor);
    panelOfTheEditor.setBounds (0, 100, 540, 400);
    otherEditor.setBounds (600, 0, 540, 620);

    HostModalWindow hostWindow;
    // Four dialogs are opened: one for another owner, one with no owner, one for the editor and
    // one for its panel; dismissing by the editor must remove only the last two.
    openConfirm (&otherEditor);
    openConfirm (nullptr);
    openConfirm (&editor);
    openConfirmWithOption (&panelOfTheEditor);
    ASSERT_EQ (DialogDriver::openDialogs().size(), 4u);

    dismissDialogsOwnedBy (editor);
    // Dismissed dialogs are deleted during the call, with no message-loop turn needed.
    EXPECT_EQ (DialogDriver::existingDialogCount(), 2); // gone at once, not a turn later
    settle();

    EXPECT_TRUE (answers->empty());
    const auto left = DialogDriver::openDialogs();
    ASSERT_EQ (left.size(), 2u);
    // The remaining dialogs keep their opening order, with otherEditor's dialog first and the
    // unowned one second.
    EXPECT_EQ (left[0]->getOwner(), &otherEditor);
    EXPECT_EQ (left[1]->getOwner(), nullptr);
    // Dismissing dialogs must not end a modal state that belongs to no dialog.
    EXPECT_TRUE (hostWindow.isCurrentlyModal (false));

    // The dialogs left still answer.
    DialogDriver::click (button ("Replace"));
    ASSERT_EQ (answers->size(), 1u);
    EXPECT_TRUE (answers->front().confirmed);

    // The host window's modal state is ended before the window is destroyed at the end of scope.
    hostWindow.exitModalState (0);
}

TEST_F (DialogAnswersOnDesktop, ClosingThePluginWindowLeavesNoDialogAndNoAnswerReachesTheClosedEditor)
{
    HeadlessEditor plugin;
    plugin.editor().setBounds (0, 0, 540, 620);
    plugin.editor().addToDesktop (0);

    juce::Component::SafePointer<juce::Component> editor (&plugin.editor());
    // These are shared, so the callback's copies can still be read after the editor and dialog are
    // gone.
    auto reachedLiveEditor = std::make_shared<bool> (false);
    auto called = std::make_shared<int> (0);

    // The SafePointer lets the callback record whether the editor still existed at the moment it
    // ran.
    showConfirmDialog (&plugin.editor(), palette, 1.0f, "Replace?", "Message", "Replace", "Cancel", [editor, reachedLiveEditor, called] (bool)
    {
        ++*called;
        *reachedLiveEditor = editor.getComponent() != nullptr;
    });
    ASSERT_EQ (DialogDriver::openDialogs().size(), 1u);

    plugin.closeEditor();
    settle();

    // Either no answer or one is accepted; what must never happen is an answer that finds the
    // editor alive after it was closed.
    EXPECT_LE (*called, 1);
    EXPECT_FALSE (*reachedLiveEditor);
    EXPECT_EQ (DialogDriver::existingDialogCount(), 0);
}

TEST_F (DialogAnswersOnDesktop, ADialogWhoseAnswerClosesItsOwnerIsTornDownSafely)
{
    auto owner = std::make_unique<juce::Component>();
    owner->setBounds (0, 0, 540, 620);
    // A raw pointer is kept because the callback resets the unique_ptr while the dialog is still
    // answering.
    auto* ownerPointer = owner.get();

    // The answer closes the window the dialog belongs to, as a host might when the user confirms.
    showConfirmDialog (ownerPointer, palette, 1.0f, "Close?", "Message", "Close", "Cancel", [&owner, a = answers] (bool confirmed)
    {
        a->push_back ({ confirmed, false });
        // The callback dismisses its own dialog while that dialog is answering, then destroys the
        // owner. The test checks that this reentrant teardown leaves one answer and no dialog.
        dismissDialogsOwnedBy (*owner);
        owner.reset();
    });

    DialogDriver::click (button ("Close"));
    settle();

    ASSERT_EQ (answers->size(), 1u);
    EXPECT_TRUE (answers->front().confirmed);
    EXPECT_EQ (owner, nullptr);
    EXPECT_EQ (DialogDriver::existingDialogCount(), 0);
}
