#include "support/LinkOpener.h"
#include "support/ModulePath.h"
#include "support/PlatformFolders.h"

#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
    /** A stand-in xdg-open first on PATH that records its arguments and exits with a chosen code. */
    struct FakeXdgOpen
    {
        TemporaryUserFolders folders;
        juce::File bin = folders.root().getChildFile ("bin");
        juce::File argumentsFile = folders.root().getChildFile ("arguments.txt");
        juce::String savedPath { std::getenv ("PATH") };

        explicit FakeXdgOpen (int exitCode)
        {
            bin.createDirectory();
            const auto script = bin.getChildFile ("xdg-open");
            script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + argumentsFile.getFullPathName()
                                    + "'\nexit " + juce::String (exitCode) + "\n",
                                    false, false, "\n");
            script.setExecutePermission (true);
            setenv ("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
        }

        ~FakeXdgOpen() { setenv ("PATH", savedPath.toRawUTF8(), 1); }
    };
} // namespace

TEST (LinkOpener, HandsTheLinkOverAsOneArgumentWithoutAShell)
{
    FakeXdgOpen xdgOpen (0);
    const auto marker = xdgOpen.folders.root().getChildFile ("ran");
    const auto link = "mailto:support@example.com?body=$(touch " + marker.getFullPathName() + ")%20`touch "
                    + marker.getFullPathName() + "`;touch " + marker.getFullPathName();

    EXPECT_TRUE (LinkOpener::openLink (link));

    const auto recorded = juce::StringArray::fromLines (xdgOpen.argumentsFile.loadFileAsString());
    EXPECT_EQ (recorded[0], "1");
    EXPECT_EQ (recorded[1], link);
    EXPECT_FALSE (marker.exists());
}

TEST (LinkOpener, AFailingHandlerIsAFailure)
{
    FakeXdgOpen xdgOpen (4);
    EXPECT_FALSE (LinkOpener::openLink ("https://www.example.com/download"));
}

TEST (LinkOpener, OnlyMailAndWebLinksAreOpened)
{
    FakeXdgOpen xdgOpen (0);

    for (const auto* link : { "file:///etc/passwd", "--help", "javascript:alert(1)", "", "/usr/bin/xterm" })
    {
        SCOPED_TRACE (link);
        EXPECT_FALSE (LinkOpener::openLink (link));
    }

    EXPECT_FALSE (xdgOpen.argumentsFile.exists());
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
