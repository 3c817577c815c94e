// Helper programs started without a shell and watched without blocking: outcomes, the time allowed
// for a program that keeps running, reaping, and what the child inherits.

#include "support/platform/ProcessLauncher.h"

#include "harness/FakeProgram.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace
{
using Outcome = ProcessLauncher::Outcome;

// The outcome sits behind a shared pointer so the callback's copy and the test's copy fill and
// read the same slot, which stays empty until the callback runs.
struct LaunchResult
{
    std::shared_ptr<std::optional<Outcome>> outcome = std::make_shared<std::optional<Outcome>>();
    bool answeredInsideTheCall = false;
};

// settleMs is handed to ProcessLauncher::launch unchanged; the default -1 is the case where the
// end is awaited however late it comes.
LaunchResult launch (const juce::StringArray& arguments, int settleMs = -1)
{
    LaunchResult result;
    auto outcome = result.outcome;
    ProcessLauncher::launch (arguments, settleMs, [outcome] (Outcome o)
                             { *outcome = o; });
    // Read straight after launch returns, so it is true only if the callback fired inside the
    // call; every case expects an answer that comes later.
    result.answeredInsideTheCall = outcome->has_value();
    return result;
}

// Pumps messages until the callback has stored an outcome, giving up after 10000 ms and returning
// false then.
bool await (const LaunchResult& result)
{
    auto outcome = result.outcome;
    return MessagePump::runUntil ([outcome]
                                  { return outcome->has_value(); },
                                  10000);
}
} // namespace

TEST (ProcessLauncher, TellsHowTheProgramEndedFromALaterMessage)
{
    TemporaryUserFolders folders;
    FakeProgram succeeding (folders.root(), "helper-ok", 0);
    FakeProgram failing (folders.root(), "helper-failing", 3);

    struct Row
    {
        const char* program;
        Outcome expected;
    };

    // Exit code 0 gives succeeded and exit code 3 gives failed; a name that is not installed and
    // an empty name both give notStarted.
    const Row rows[] = {
        { "helper-ok", Outcome::succeeded },
        { "helper-failing", Outcome::failed },
        { "helper-that-is-not-installed", Outcome::notStarted },
        { "", Outcome::notStarted },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.program);
        const auto result = launch ({ row.program, "an argument" });
        EXPECT_FALSE (result.answeredInsideTheCall);
        ASSERT_TRUE (await (result));
        EXPECT_EQ (**result.outcome, row.expected);
    }

    // Each installed fake ran exactly once, and every child that ended has been collected.
    EXPECT_EQ (succeeding.calls().size(), 1u);
    EXPECT_EQ (failing.calls().size(), 1u);
    EXPECT_EQ (ProcessLauncher::unreapedChildCount(), 0);
}

TEST (ProcessLauncher, AProgramStillRunningWhenItsTimeIsUpIsReportedAndReapedLater)
{
    TemporaryUserFolders folders;
    FakeProgram handler (folders.root(), "long-handler", 5, FakeProgram::Ending::whenReleased);

    // The handler does not exit until released, so once the 50 ms have passed it is reported as
    // stillRunning and its child stays counted as unreaped.
    const auto result = launch ({ "long-handler" }, 50);
    ASSERT_TRUE (await (result));
    EXPECT_EQ (**result.outcome, Outcome::stillRunning);
    EXPECT_EQ (ProcessLauncher::unreapedChildCount(), 1);

    // Its later end is collected, and reported to no one a second time.
    *result.outcome = std::nullopt;
    // Releasing lets the handler exit; the pump then runs until the launcher has collected it.
    handler.release();
    EXPECT_TRUE (MessagePump::runUntil ([]
                                        { return ProcessLauncher::unreapedChildCount() == 0; },
                                        10000));
    // The outcome cleared above stays empty, so the late end did not call the callback again.
    EXPECT_FALSE (result.outcome->has_value());
}

TEST (ProcessLauncher, WithoutATimeLimitTheEndIsAwaitedHoweverLateItComes)
{
    TemporaryUserFolders folders;
    FakeProgram helper (folders.root(), "slow-helper", 0, FakeProgram::Ending::whenReleased);

    const auto result = launch ({ "slow-helper" });
    // Waits until the helper has really started, then 100 ms more, to show that nothing is
    // reported while it still runs.
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return helper.calls().size() == 1; },
                                        10000));
    MessagePump::runFor (100);
    EXPECT_FALSE (result.outcome->has_value());

    helper.release();
    ASSERT_TRUE (await (result));
    EXPECT_EQ (**result.outcome, Outcome::succeeded);
}

TEST (ProcessLauncher, TheChildGetsNoneOfTheHostsOpenFiles)
{
    TemporaryUserFolders folders;
    const auto bin = folders.root().getChildFile ("fake-bin");
    ASSERT_TRUE (bin.createDirectory());
    const auto record = folders.root().getChildFile ("fds.txt");
    const auto script = bin.getChildFile ("list-fds");
    // The script writes the target of each of its own open descriptors into fds.txt, one per line.
    script.replaceWithText ("#!/bin/sh\nfor fd in /proc/$$/fd/*; do readlink \"$fd\"; done > '" + record.getFullPathName() + "'\nexit 0\n",
                            false,
                            false,
                            "\n");
    script.setExecutePermission (true);

    // A file the host holds open without close-on-exec, as audio drivers and sockets often are.
    const auto hostFile = folders.root().getChildFile ("host-file");
    hostFile.replaceWithText ("x");
    const auto fd = ::open (hostFile.getFullPathName().toRawUTF8(), O_RDONLY);
    // At least 3, so it is a descriptor past stdin, stdout and stderr that the child could
    // inherit.
    ASSERT_GE (fd, 3);

    const auto result = launch ({ script.getFullPathName() });
    ASSERT_TRUE (await (result));
    ::close (fd);
    EXPECT_EQ (**result.outcome, Outcome::succeeded);

    juce::StringArray openFiles;
    record.readLines (openFiles);
    openFiles.removeEmptyStrings();

    // A non-empty record shows the script really listed its descriptors, so the host file's
    // absence below is meaningful.
    EXPECT_FALSE (openFiles.isEmpty());
    EXPECT_FALSE (openFiles.contains (hostFile.getFullPathName())) << openFiles.joinIntoString (", ");
}
