/*
 * Checks LinkOpener, PlatformFolders and ModulePath against fake programs and a redirected
 * environment, each test building its own TemporaryUserFolders. LinkOpener hands a link or a
 * folder to a fake xdg-open as exactly one argument, so shell characters in it run nothing. It
 * answers through a callback that comes in a later message, and it refuses anything but mail and
 * web links or existing folders. A handler that keeps running does not hold up the message thread.
 * Results are awaited by pumping messages with a time limit, so a callback that never comes shows
 * up as nullopt.
 */
#include "support/platform/LinkOpener.h"
#include "support/platform/ProcessLauncher.h"
#include "support/platform/ModulePath.h"
#include "support/platform/PlatformFolders.h"

#include "harness/FakeProgram.h"
#include "harness/FakeXdgOpen.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
    /** Opens the link and delivers messages until its result comes (nullopt when it never does). */
    std::optional<bool> openAndWait (const juce::String& link, bool* returnedFirst = nullptr)
    {
        // The callback gets a shared slot rather than a reference, so a callback that arrives
        // after the 10 s wait has ended still writes to live memory.
        auto result = std::make_shared<std::optional<bool>>();
        LinkOpener::openLink (link, [result] (bool opened) { *result = opened; });

        // This is read straight after openLink returns, before any message is pumped, so true
        // means the callback was not run inside the call.
        if (returnedFirst != nullptr)
            *returnedFirst = ! result->has_value();

        MessagePump::runUntil ([result] { return result->has_value(); }, 10000);
        return *result;
    }
} // namespace

TEST (LinkOpener, HandsTheLinkOverAsOneArgumentWithoutAShell)
{
    TemporaryUserFolders folders;
    FakeXdgOpen xdgOpen (folders.root(), 0);
    const auto marker = folders.root().getChildFile ("ran");
    // Each command creates the marker if any shell sees the link, so the marker staying absent
    // proves the link reached xdg-open untouched.
    const auto link = "mailto:support@example.com?body=$(touch " + marker.getFullPathName() + ")%20`touch "
                    + marker.getFullPathName() + "`;touch " + marker.getFullPathName();

    bool returnedFirst = false;
    EXPECT_EQ (openAndWait (link, &returnedFirst), std::optional<bool> (true));
    EXPECT_TRUE (returnedFirst) << "the result comes from a later message, never inside the call";

    const auto calls = xdgOpen.calls();
    ASSERT_EQ (calls.size(), 1u);
    // The whole link, spaces and quotes included, arrives as exactly one argument equal to the
    // input.
    EXPECT_EQ (calls[0].size(), 1);
    EXPECT_EQ (calls[0][0], link);
    EXPECT_FALSE (marker.exists());
}

TEST (LinkOpener, AFailingHandlerIsAFailure)
{
    TemporaryUserFolders folders;
    // The fake exits with status 4, and that non-zero status is reported as false.
    FakeXdgOpen xdgOpen (folders.root(), 4);
    EXPECT_EQ (openAndWait ("https://www.example.com/download"), std::optional<bool> (false));
}

TEST (LinkOpener, OnlyMailAndWebLinksAreOpened)
{
    TemporaryUserFolders folders;
    FakeXdgOpen xdgOpen (folders.root(), 0);

    // A file URI, an option-looking word, a script scheme, an empty string and a bare path are all
    // refused with false, and xdg-open is never run for them.
    for (const auto* link : { "file:///etc/passwd", "--help", "javascript:alert(1)", "", "/usr/bin/xterm" })
    {
        SCOPED_TRACE (link);
        EXPECT_EQ (openAndWait (link), std::optional<bool> (false));
    }

    EXPECT_TRUE (xdgOpen.calls().empty());
}

TEST (LinkOpener, AMissingXdgOpenIsAFailure)
{
    TemporaryUserFolders folders;
    // PATH points at the temporary root, which holds no xdg-open. The real PATH is put back right
    // after the wait so later tests find their programs.
    const juce::String savedPath { std::getenv ("PATH") };
    setenv ("PATH", folders.root().getFullPathName().toRawUTF8(), 1);
    const auto opened = openAndWait ("https://www.example.com");
    setenv ("PATH", savedPath.toRawUTF8(), 1);
    EXPECT_EQ (opened, std::optional<bool> (false));
}

TEST (LinkOpener, AHandlerThatKeepsRunningNeverHoldsUpTheMessageThread)
{
    // Some mail clients keep xdg-open running for their whole session. The window goes on meanwhile:
    // other messages are delivered while it runs, and its end is collected once it comes.
    TemporaryUserFolders folders;
    // whenReleased keeps this fake running until release() is called, standing for a handler that
    // stays open.
    FakeProgram xdgOpen (folders.root(), "xdg-open", 0, FakeProgram::Ending::whenReleased);
    auto result = std::make_shared<std::optional<bool>>();

    LinkOpener::openLink ("mailto:support@example.com", [result] (bool opened) { *result = opened; });

    bool otherMessageDelivered = false;
    juce::MessageManager::callAsync ([&otherMessageDelivered] { otherMessageDelivered = true; });
    // While the fake still runs, an unrelated posted message is delivered and no result has come
    // yet. One child process is counted as not yet reaped.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return otherMessageDelivered && xdgOpen.calls().size() == 1; }, 10000));
    EXPECT_FALSE (result->has_value());
    EXPECT_EQ (ProcessLauncher::unreapedChildCount(), 1);

    // Once the fake exits, its zero status gives true and the child is collected, bringing the
    // count back to 0.
    xdgOpen.release();
    ASSERT_TRUE (MessagePump::runUntil ([result] { return result->has_value(); }, 10000));
    EXPECT_TRUE (**result);
    EXPECT_EQ (ProcessLauncher::unreapedChildCount(), 0);
}

TEST (LinkOpener, AFolderGoesToXdgOpenAsAnEscapedFileUri)
{
    TemporaryUserFolders folders;
    FakeXdgOpen xdgOpen (folders.root(), 0);
    // The commands in the folder name use a relative path, so a shell would create the marker in
    // the working folder. It is deleted first so a leftover from an earlier run cannot hide
    // anything.
    const auto marker = juce::File::getCurrentWorkingDirectory().getChildFile ("cuewright-folder-ran");
    marker.deleteFile();
    const auto folder = folders.documents().getChildFile ("Cue $(touch cuewright-folder-ran) 'x'; `touch cuewright-folder-ran`,z");
    ASSERT_TRUE (folder.createDirectory());

    auto result = std::make_shared<std::optional<bool>>();
    LinkOpener::openFolder (folder, [result] (bool opened) { *result = opened; });
    ASSERT_TRUE (MessagePump::runUntil ([result] { return result->has_value(); }, 10000));
    EXPECT_TRUE (**result);

    const auto calls = xdgOpen.calls();
    ASSERT_EQ (calls.size(), 1u);
    ASSERT_EQ (calls[0].size(), 1);
    EXPECT_TRUE (calls[0][0].startsWith ("file:///"));
    // The URI holds none of these characters raw, so xdg-open gets a percent-escaped path.
    // Removing the escapes at 541 gives the folder's exact path back.
    EXPECT_FALSE (calls[0][0].containsAnyOf (" '`$;,()\"\\"));
    EXPECT_EQ (juce::URL::removeEscapeChars (calls[0][0].fromFirstOccurrenceOf ("file://", false, false)), folder.getFullPathName());
    EXPECT_FALSE (marker.exists());
}

TEST (LinkOpener, OnlyAnExistingFolderIsOpened)
{
    TemporaryUserFolders folders;
    FakeXdgOpen xdgOpen (folders.root(), 0);
    const auto file = folders.documents().getChildFile ("cue.wav");
    ASSERT_TRUE (file.replaceWithText ("x"));

    // A null File, an ordinary file and a missing folder each still get a callback, always with
    // false, and nothing is run.
    for (const auto& target : { juce::File(), file, folders.documents().getChildFile ("missing") })
    {
        SCOPED_TRACE (target.getFullPathName());
        auto result = std::make_shared<std::optional<bool>>();
        LinkOpener::openFolder (target, [result] (bool opened) { *result = opened; });
        ASSERT_TRUE (MessagePump::runUntil ([result] { return result->has_value(); }, 10000));
        EXPECT_FALSE (**result);
    }

    EXPECT_TRUE (xdgOpen.calls().empty());
}

TEST (PlatformFolders, FollowTheRedirectedEnvironment)
{
    TemporaryUserFolders folders;

    EXPECT_EQ (PlatformFolders::userHome(), folders.home());
    EXPECT_EQ (PlatformFolders::userDocuments(), folders.documents());
    EXPECT_EQ (PlatformFolders::applicationData(), folders.applicationData());
    // No cache folder is set up by the fixture, so the cache resolves to .cache inside the
    // redirected home.
    EXPECT_EQ (PlatformFolders::userCache(), folders.home().getChildFile (".cache"));
    EXPECT_EQ (PlatformFolders::temporary(), folders.temporary());
}

TEST (PlatformFolders, RelativeVariablesAreNotUsedAsFolders)
{
    TemporaryUserFolders folders;
    // Relative values are ignored. Config falls back to home/.config, cache to home/.cache, and
    // the temporary folder to /tmp.
    setenv ("XDG_CONFIG_HOME", "relative/config", 1);
    setenv ("XDG_CACHE_HOME", "relative/cache", 1);
    setenv ("TMPDIR", "tmp", 1);

    EXPECT_EQ (PlatformFolders::applicationData(), folders.home().getChildFile (".config"));
    EXPECT_EQ (PlatformFolders::userCache(), folders.home().getChildFile (".cache"));
    EXPECT_EQ (PlatformFolders::temporary(), juce::File ("/tmp"));
}

TEST (ModulePath, FindsTheFileThatHoldsThisCode)
{
    // The module holding this test code must be an existing file with an absolute path.
    const auto module = ModulePath::currentModuleFile();
    EXPECT_TRUE (module.existsAsFile());
    EXPECT_TRUE (juce::File::isAbsolutePath (module.getFullPathName()));
}
