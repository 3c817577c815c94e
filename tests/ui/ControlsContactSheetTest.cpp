// The contact sheet of every control style, written for a person to look at: both themes, every
// state, English and Chinese texts.

#include "harness/ControlsContactSheet.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

TEST (ControlsContactSheet, EveryControlStyleIsDrawnInBothThemesAndWrittenToTheSnapshots)
{
    TemporaryUserFolders folders;
    const auto sheet = renderControlsContactSheet();
    ASSERT_TRUE (sheet.isValid());

    // The test runs from build/tests: the snapshots live in build/snapshots.
    const auto build = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
    const auto file = build.getChildFile ("snapshots").getChildFile ("look-controls.png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, stream));
}
