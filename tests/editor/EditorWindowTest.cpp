// The plug-in window as a whole: opened headless on a processor, sized and rendered.

#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
// The fixture's only member is built before each test body and destroyed after it, so every test
// here runs with a TemporaryUserFolders in place.
struct EditorWindow : ::testing::Test
{
    TemporaryUserFolders folders;
};
} // namespace

TEST_F (EditorWindow, OpensAt540By620OnTheWorkPageAndRendersIntoAnImage)
{
    HeadlessEditor window;
    auto& editor = window.editor();

    EXPECT_EQ (editor.getWidth(), 540);
    EXPECT_EQ (editor.getHeight(), 620);
    EXPECT_FALSE (editor.isOnDesktop());
    EXPECT_EQ (EditorTestAccess::page (editor), EditorPage::work);

    const auto image = window.snapshot();
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 540);
    EXPECT_EQ (image.getHeight(), 620);

    // The scale factor multiplies both sides: 540 × 2 = 1080 and 620 × 2 = 1240.
    const auto doubled = window.snapshot (2.0f);
    EXPECT_EQ (doubled.getWidth(), 1080);
    EXPECT_EQ (doubled.getHeight(), 1240);
}

TEST_F (EditorWindow, ClosingItPutsTheProcessorIntoItsShutDownStateAndReopeningRevivesIt)
{
    HeadlessEditor window;

    // Closing and reopening both go through the same HeadlessEditor, so the processor is checked
    // in each state on one object, and the reopened editor must come back at 620 high.
    window.closeEditor();
    EXPECT_TRUE (window.processor().isShuttingDown());
    EXPECT_FALSE (window.processor().isAlive());

    window.reopenEditor();
    EXPECT_FALSE (window.processor().isShuttingDown());
    EXPECT_TRUE (window.processor().isAlive());
    EXPECT_EQ (window.editor().getHeight(), 620);
}
