// The dialogs' keys, pressed through the dialog window's peer under Xvfb: Return answers with the
// default button, Tab walks the controls with a visible ring, Space presses the focused control.

#include "ui/PluginDialogWindow.h"
#include "ui/StandardDialogs.h"

#include "harness/DialogDriver.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
struct Answer
{
    bool confirmed = false;
    bool optionTicked = false;
};

using Answers = std::shared_ptr<std::vector<Answer>>;

const juce::KeyPress tab (juce::KeyPress::tabKey);
const juce::KeyPress space (juce::KeyPress::spaceKey);
const juce::KeyPress returnKey (juce::KeyPress::returnKey);

// Each test opens its own dialog, and TearDown closes whatever is still open, so the next test's
// topDialog can only find the dialog that test opened.
struct DialogKeysOnDesktop : ::testing::Test
{
    TemporaryUserFolders folders;
    // Each callback captures its own copy of this shared pointer, so the vector stays alive for a
    // callback that runs while or after the fixture is torn down.
    Answers answers = std::make_shared<std::vector<Answer>>();

    void TearDown() override
    {
        DialogDriver::closeAll();
    }

    PluginDialogWindow& openConfirm (const ThemePalette& palette = makeThemePalette (0))
    {
        // The plain confirm dialog has no option, so its callback always records false for
        // optionTicked.
        showConfirmDialog (nullptr, palette, 1.0f, "Replace?", "The timeline will be replaced.", "Replace", "Cancel", [a = answers] (bool confirmed) { a->push_back ({ confirmed, false }); });
        return shown();
    }

    PluginDialogWindow& openConfirmWithOption()
    {
        showConfirmWithOptionDialog (nullptr, makeThemePalette (0), 1.0f, "Import", "Read the notice.", "Continue", "Cancel", "Don't show again", [a = answers] (bool confirmed, bool ticked) { a->push_back ({ confirmed, ticked }); });
        return shown();
    }

    /** The new dialog, once its content holds the keyboard focus (the window is mapped by then). */
    static PluginDialogWindow& shown()
    {
        // The newest dialog is taken as the one just opened, which holds only because TearDown and
        // closeAll leave no older dialog behind.
        auto* dialog = DialogDriver::topDialog();

        if (dialog == nullptr)
            throw std::runtime_error ("no dialog is open");

        auto* content = DialogDriver::contentOf (*dialog);
        // Keys are sent right after this, and focusName reports "dialog" only when the content
        // itself holds the focus, so the tests rely on the focus having arrived first.
        MessagePump::runUntil ([content] { return content->hasKeyboardFocus (true); }, 10000);
        return *dialog;
    }

    static std::string focusName (PluginDialogWindow& dialog)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        if (focused == nullptr)
            return "nothing";

        if (focused == DialogDriver::contentOf (dialog))
            return "dialog";

        // ToggleButton is tested before Button because a toggle is also a Button and would
        // otherwise be named by its text alone.
        if (auto* toggle = dynamic_cast<juce::ToggleButton*> (focused))
            return "option " + toggle->getButtonText().toStdString();

        if (auto* button = dynamic_cast<juce::Button*> (focused))
            return button->getButtonText().toStdString();

        // The read-only message editor is one of the Tab stops, as the walk in the Tab test shows.
        if (dynamic_cast<juce::TextEditor*> (focused) != nullptr)
            return "message";

        return "unnamed";
    }
};
} // namespace

TEST_F (DialogKeysOnDesktop, ReturnAnswersWithTheDefaultButtonOfEveryDialog)
{
    auto& confirm = openConfirm();
    EXPECT_EQ (focusName (confirm), "dialog");
    DialogDriver::pressKey (confirm, returnKey);
    // The answer comes only through the callback, so the vector stays empty until Return has been
    // handled.
    ASSERT_TRUE (MessagePump::runUntil ([this] { return ! answers->empty(); }, 10000));
    EXPECT_TRUE (answers->front().confirmed);
    ASSERT_TRUE (DialogDriver::waitUntilNoneExists());

    // The message dialog closes on Return.
    showMessageDialog (nullptr, makeThemePalette (1), 1.0f, "Done", "The cue track is ready.", "OK");
    // The message dialog takes no callback, so the test can only check that Return closed it.
    DialogDriver::pressKey (shown(), returnKey);
    EXPECT_TRUE (DialogDriver::waitUntilNoneExists());
}

TEST_F (DialogKeysOnDesktop, TabWalksTheControlsAndReturnOnAnotherButtonPressesThatButton)
{
    auto& dialog = openConfirmWithOption();

    std::vector<std::string> names;

    // Five Tabs from the focused content give option, Cancel, Continue, message and then option
    // again, so the fifth press shows that the walk wraps round.
    for (int i = 0; i < 5; ++i)
    {
        DialogDriver::pressKey (dialog, tab);
        names.push_back (focusName (dialog));
    }

    EXPECT_EQ (names, (std::vector<std::string> { "option Don't show again", "Cancel", "Continue", "message", "option Don't show again" }));

    // A sixth Tab moves on from the option to Cancel, following the same order.
    DialogDriver::pressKey (dialog, tab); // Cancel
    ASSERT_EQ (focusName (dialog), "Cancel");
    DialogDriver::pressKey (dialog, returnKey);
    ASSERT_TRUE (MessagePump::runUntil ([this] { return ! answers->empty(); }, 10000));
    // Return on the focused Cancel answers false, although Continue is the default button.
    EXPECT_FALSE (answers->front().confirmed);
}

TEST_F (DialogKeysOnDesktop, SpaceTicksTheFocusedOptionAndReturnThenAnswersWithTheDefaultButton)
{
    auto& dialog = openConfirmWithOption();
    DialogDriver::pressKey (dialog, tab);
    ASSERT_EQ (focusName (dialog), "option Don't show again");

    auto* option = DialogDriver::findToggle (dialog);
    ASSERT_NE (option, nullptr);
    DialogDriver::pressKey (dialog, space);
    // The toggle state is polled rather than read at once, so the check does not depend on when
    // the key is handled.
    ASSERT_TRUE (MessagePump::runUntil ([option] { return option->getToggleState(); }, 10000));

    // Return on the option does not untick it: it is the dialog's answer.
    DialogDriver::pressKey (dialog, returnKey);
    ASSERT_TRUE (MessagePump::runUntil ([this] { return ! answers->empty(); }, 10000));
    EXPECT_TRUE (answers->front().confirmed);
    EXPECT_TRUE (answers->front().optionTicked);
}

TEST_F (DialogKeysOnDesktop, EscapeStillCancelsWhateverHasTheFocus)
{
    auto& dialog = openConfirm();
    // The first Tab lands on Cancel and the second on Replace, the same order as in the ring test.
    DialogDriver::pressKey (dialog, tab);
    DialogDriver::pressKey (dialog, tab);
    ASSERT_EQ (focusName (dialog), "Replace");

    DialogDriver::pressKey (dialog, juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (MessagePump::runUntil ([this] { return ! answers->empty(); }, 10000));
    // Escape answers false even with the confirming button focused.
    EXPECT_FALSE (answers->front().confirmed);
}

TEST_F (DialogKeysOnDesktop, TheFocusedButtonIsRingedInBothThemes)
{
    for (const auto mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        const auto palette = makeThemePalette (mode);
        auto& dialog = openConfirm (palette);
        auto* content = DialogDriver::contentOf (dialog);
        auto* cancel = DialogDriver::findButton (dialog, "Cancel");
        ASSERT_NE (cancel, nullptr);

        // The probe sits 3 pixels left of Cancel at its vertical centre, outside the button but
        // where the focus ring is drawn.
        const juce::Point<int> left (cancel->getX() - 3, cancel->getBounds().getCentreY());
        // Before any Tab the content holds the focus, so this point must not yet be in the ring
        // colour.
        EXPECT_NE (content->createComponentSnapshot (content->getLocalBounds()).getPixelAt (left.x, left.y), palette.accentAlt);

        DialogDriver::pressKey (dialog, tab);
        ASSERT_EQ (focusName (dialog), "Cancel");
        // The ring follows the focus through the desktop's focus callback, which comes asynchronously.
        MessagePump::runUntil ([&] { return content->createComponentSnapshot (content->getLocalBounds()).getPixelAt (left.x, left.y) == palette.accentAlt; },
                               10000);

        const auto image = content->createComponentSnapshot (content->getLocalBounds());
        EXPECT_EQ (image.getPixelAt (left.x, left.y), palette.accentAlt);

        auto* replace = DialogDriver::findButton (dialog, "Replace");
        // The same probe beside Replace must stay unringed, which shows that only the focused
        // button gets the ring.
        EXPECT_NE (image.getPixelAt (replace->getX() - 3, replace->getBounds().getCentreY()), palette.accentAlt);

        // The dialog is closed inside the loop so that the second theme's openConfirm and
        // topDialog find a fresh window.
        DialogDriver::closeAll();
    }
}
