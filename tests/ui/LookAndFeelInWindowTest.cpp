// The look of the plug-in window: the editor's look-and-feel reaches every child, and the window
// renders through it.

#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/TemporaryUserFolders.h"
#include "ui/CuewrightLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
struct LookAndFeelInWindow : ::testing::Test
{
    TemporaryUserFolders folders;
};
} // namespace

TEST_F (LookAndFeelInWindow, EveryChildOfTheEditorDrawsWithTheCuewrightLookAndFeel)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    auto& lookAndFeel = EditorTestAccess::lookAndFeel (editor);

    EXPECT_EQ (&editor.getLookAndFeel(), &lookAndFeel);

    for (auto* child : editor.getChildren())
        EXPECT_EQ (&child->getLookAndFeel(), &lookAndFeel) << child->getName();

    const auto image = window.snapshot();
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 540, 620));
}
