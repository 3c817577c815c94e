#include "support/LinkOpener.h"
#include "support/ModulePath.h"
#include "support/PlatformFolders.h"

#include "harness/FakeXdgOpen.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

TEST (LinkOpener, HandsTheLinkOverAsOneArgumentWithoutAShell)
{
    TemporaryUserFolders folders;
    FakeXdgOpen xdgOpen (folders.root(), 0);
    const auto marker = folders.root().getChildFile ("ran");
    const auto link = "mailto:support@example.com?body=$(touch " + marker.getFullPathName() + ")%20`touch "
                    + marker.getFullPathName() + "`;touch " + marker.getFullPathName();

    EXPECT_TRUE (LinkOpener::openLink (link));

    const auto calls = xdgOpen.calls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].size(), 1);
    EXPECT_EQ (calls[0][0], link);
    EXPECT_FALSE (marker.exists());
}

TEST (LinkOpener, AFailingHandlerIsAFailure)
{
    TemporaryUserFolders folders;
    FakeXdgOpen xdgOpen (folders.root(), 4);
    EXPECT_FALSE (LinkOpener::openLink ("https://www.example.com/download"));
}

TEST (LinkOpener, OnlyMailAndWebLinksAreOpened)
{
    TemporaryUserFolders folders;
    FakeXdgOpen xdgOpen (folders.root(), 0);

    for (const auto* link : { "file:///etc/passwd", "--help", "javascript:alert(1)", "", "/usr/bin/xterm" })
    {
        SCOPED_TRACE (link);
        EXPECT_FALSE (LinkOpener::openLink (link));
    }

    EXPECT_TRUE (xdgOpen.calls().empty());
}

TEST (LinkOpener, AMissingXdgOpenIsAFailure)
{
    TemporaryUserFolders folders;
    const juce::String savedPath { std::getenv ("PATH") };
    setenv ("PATH", folders.root().getFullPathName().toRawUTF8(), 1);
    const auto opened = LinkOpener::openLink ("https://www.example.com");
    setenv ("PATH", savedPath.toRawUTF8(), 1);
    EXPECT_FALSE (opened);
}

TEST (PlatformFolders, FollowTheRedirectedEnvironment)
{
    TemporaryUserFolders folders;

    EXPECT_EQ (PlatformFolders::userHome(), folders.home());
    EXPECT_EQ (PlatformFolders::userDocuments(), folders.documents());
    EXPECT_EQ (PlatformFolders::applicationData(), folders.applicationData());
    EXPECT_EQ (PlatformFolders::temporary(), folders.temporary());
}

TEST (PlatformFolders, RelativeVariablesAreNotUsedAsFolders)
{
    TemporaryUserFolders folders;
    setenv ("XDG_CONFIG_HOME", "relative/config", 1);
    setenv ("TMPDIR", "tmp", 1);

    EXPECT_EQ (PlatformFolders::applicationData(), folders.home().getChildFile (".config"));
    EXPECT_EQ (PlatformFolders::temporary(), juce::File ("/tmp"));
}

TEST (ModulePath, FindsTheFileThatHoldsThisCode)
{
    const auto module = ModulePath::currentModuleFile();
    EXPECT_TRUE (module.existsAsFile());
    EXPECT_TRUE (juce::File::isAbsolutePath (module.getFullPathName()));
}
