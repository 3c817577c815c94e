/*
 * Checks that the font folders default to /usr/share/fonts then /usr/local/share/fonts, that an
 * injected list replaces them until std::nullopt restores the default, and that candidates are
 * built file by file, each joined to every folder in order.
 */
#include "support/platform/SystemFontFolders.h"

#include <gtest/gtest.h>

TEST (SystemFontFolders, TheSystemFoldersAreSearchedUnlessTestsInjectTheirOwn)
{
    EXPECT_EQ (SystemFontFolders::fontFolders(),
               juce::Array<juce::File> ({ juce::File ("/usr/share/fonts"), juce::File ("/usr/local/share/fonts") }));

    const juce::Array<juce::File> injected { juce::File ("/tmp/a"), juce::File ("/tmp/b") };
    SystemFontFolders::setFontFoldersForTesting (injected);
    EXPECT_EQ (SystemFontFolders::fontFolders(), injected);

    SystemFontFolders::setFontFoldersForTesting (std::nullopt);
    EXPECT_EQ (SystemFontFolders::fontFolders()[0], juce::File ("/usr/share/fonts"));
}

TEST (SystemFontFolders, CandidatesTakeEachFileInOrderThroughEveryFolder)
{
    SystemFontFolders::setFontFoldersForTesting (juce::Array<juce::File> { juce::File ("/a"), juce::File ("/b") });
    const auto candidates = SystemFontFolders::chineseFontCandidates();
    // Restored at once so the file names below, and later tests, see the default folders.
    SystemFontFolders::setFontFoldersForTesting (std::nullopt);

    const auto files = SystemFontFolders::chineseFontFiles();
    // Two folders give two candidates per file: index 0 and 1 are the first file in /a then /b,
    // and index 2 starts the second file.
    ASSERT_EQ (candidates.size(), files.size() * 2);
    EXPECT_EQ (files[0], "truetype/wqy/wqy-microhei.ttc");
    EXPECT_EQ (candidates[0], juce::File ("/a/truetype/wqy/wqy-microhei.ttc"));
    EXPECT_EQ (candidates[1], juce::File ("/b/truetype/wqy/wqy-microhei.ttc"));
    EXPECT_EQ (candidates[2], juce::File ("/a").getChildFile (files[1]));
    EXPECT_EQ (candidates.getLast(), juce::File ("/b").getChildFile (files.strings.getLast()));
}
