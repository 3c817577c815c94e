// Moving a dialog: a press on the content outside its controls (title, margins) drags the window;
// a press on a button, the checkbox or the message does not. Real windows under Xvfb, moved with
// mouse events through the window's peer.

#include "ui/PluginDraggableDialogContent.h"
#include "ui/StandardDialogs.h"

#include "harness/DialogDriver.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
struct DialogDragOnDesktop : ::testing::Test
{
    TemporaryUserFolders folders;

    void SetUp() override
    {
        showConfirmWithOptionDialog (nullptr, makeThemePalette (0), 1.0f, "Import", "Read the notice.", "Continue", "Cancel", "Don't show again", {});
    }

    void TearDown() override
    {
        DialogDriver::closeAll();
    }
};
} // namespace

TEST_F (DialogDragOnDesktop, APressOnTheTitleOrTheMarginsMovesTheWindowWithThePointer)
{
    auto* dialog = DialogDriver::topDialog();
    ASSERT_NE (dialog, nullptr);
    auto* content = DialogDriver::contentOf (*dialog);

    for (const auto start : { juce::Point<int> (120, 30), juce::Point<int> (6, 80), juce::Point<int> (200, 140) })
    {
        SCOPED_TRACE (start.toString());
        const auto before = dialog->getScreenPosition();
        DialogDriver::drag (*content, start, start + juce::Point<int> (40, 25));

        EXPECT_EQ (dialog->getScreenPosition(), before + juce::Point<int> (40, 25));
        EXPECT_FALSE (dynamic_cast<PluginDraggableDialogContent*> (content)->isDragging());
    }
}

TEST_F (DialogDragOnDesktop, APressOnAButtonTheCheckboxOrTheMessageLeavesTheWindowWhereItIs)
{
    auto* dialog = DialogDriver::topDialog();
    ASSERT_NE (dialog, nullptr);
    auto* content = DialogDriver::contentOf (*dialog);

    // Ticking the option on the way does not matter; the buttons are left alone (pressed and
    // released outside them, so they do not answer).
    for (auto* control : std::initializer_list<juce::Component*>{ DialogDriver::findButton (*dialog, "Cancel"), DialogDriver::findToggle (*dialog), DialogDriver::findTextEditor (*dialog) })
    {
        ASSERT_NE (control, nullptr);
        SCOPED_TRACE (control->getName() + " " + control->getBounds().toString());

        const auto before = dialog->getScreenPosition();
        const auto start = control->getBounds().getCentre();
        DialogDriver::drag (*content, start, start + juce::Point<int> (30, 200));

        EXPECT_EQ (dialog->getScreenPosition(), before);
        EXPECT_FALSE (dynamic_cast<PluginDraggableDialogContent*> (content)->isDragging());
    }

    EXPECT_EQ (DialogDriver::openDialogs().size(), 1u);
}
