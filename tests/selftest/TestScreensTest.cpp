// The test harness's own screens and X error checks: a window test's process has an X server of its
// own that ends with it however it ends; a test without one that opens a window or an X connection
// fails; an X error of our own fails the test it came in, unless the code expected it; only the
// errors JUCE raises itself pass. The failing cases run as child processes of this executable
// (suites "ChildProcessOnly...", which ctest leaves out and which do nothing unless started so).

#include "harness/ChildTest.h"
#include "harness/MessagePump.h"
#include "harness/ScopedXErrorTrap.h"
#include "harness/XErrorLog.h"
#include "harness/gtest/ScopedXErrorCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace
{
/** The field of /proc/PID/status, or an empty text. */
juce::String statusField (int pid, const juce::String& field)
{
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString());

    for (const auto& line : lines)
        if (line.startsWith (field + ":"))
            return line.fromFirstOccurrenceOf (":", false, false).trim();

    return {};
}

/** The processes whose parent is `parent` and whose command line holds `text`. */
std::vector<int> childrenOf (int parent, const juce::String& text)
{
    std::vector<int> children;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto pid = entry.getFile().getFileName().getIntValue();

        if (pid <= 0 || statusField (pid, "PPid").getIntValue() != parent)
            continue;

        juce::MemoryBlock commandLine; // its arguments, each ended by a zero
        juce::File ("/proc/" + juce::String (pid) + "/cmdline").loadFileAsData (commandLine);

        for (size_t i = 0; i < commandLine.getSize(); ++i)
            if (commandLine[i] == 0)
                commandLine[i] = ' ';

        if (commandLine.toString().contains (text))
            children.push_back (pid);
    }

    return children;
}

/** A window id this client made and destroyed again: one the server no longer knows. */
Window goneWindow (Display* display)
{
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow (display, window);
    XSync (display, False);
    return window;
}

/** A request on a window that has gone: the server answers BadWindow. */
void askForAPropertyOf (Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty (display, window, XA_WM_NAME, 0, 1, False, AnyPropertyType, &type, &format, &items, &remaining, &data);

    if (data != nullptr)
        XFree (data);
}

} // namespace

//==============================================================================
// What the children do.

TEST (ChildProcessOnly, OpensAWindow)
{
    if (! ChildTest::startedByAParentTest())
        GTEST_SKIP() << "run by TestScreens.AWindowOpenedWithoutAServerOfItsOwnFailsTheTest";

    juce::Component window;
    window.setSize (100, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    MessagePump::runFor (20);
    window.removeFromDesktop();
}

TEST (ChildProcessOnly, ConnectsToTheXServer)
{
    if (! ChildTest::startedByAParentTest())
        GTEST_SKIP() << "run by TestScreens.AnXConnectionWithoutAServerOfItsOwnFailsTheTest";

    if (auto* display = XOpenDisplay (nullptr))
        XCloseDisplay (display);
}

TEST (ChildProcessOnlyOnDesktop, RaisesAnXError)
{
    if (! ChildTest::startedByAParentTest())
        GTEST_SKIP() << "run by TestScreens.AnXErrorOfOurOwnFailsTheTestItCameIn";

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    ScopedXErrorCheck xErrors;
    askForAPropertyOf (display, goneWindow (display));
    EXPECT_TRUE (xErrors.noneArrived ({ display }));
    XCloseDisplay (display);
}

TEST (ChildProcessOnlyOnDesktop, WritesItsDisplayAndWaits)
{
    if (! ChildTest::startedByAParentTest())
        GTEST_SKIP() << "run by TestScreens.TheServerEndsWithItsProcessEvenWhenThatIsKilled";

    juce::File (ChildTest::childArgument()).replaceWithText (std::getenv ("DISPLAY"));
    juce::WaitableEvent().wait (60000);
}

//==============================================================================
TEST (TestScreens, AWindowOpenedWithoutAServerOfItsOwnFailsTheTest)
{
    ChildTest child ("ChildProcessOnly.OpensAWindow");
    const auto output = child.output();

    EXPECT_NE (child.process.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("This test opened 1 window(s), but its process has no X server of its own")) << output;
}

TEST (TestScreens, AnXConnectionWithoutAServerOfItsOwnFailsTheTest)
{
    ChildTest child ("ChildProcessOnly.ConnectsToTheXServer");
    const auto output = child.output();

    EXPECT_NE (child.process.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("This test connected to an X server 1 time(s)")) << output;
}

TEST (TestScreens, AnXErrorOfOurOwnFailsTheTestItCameIn)
{
    ChildTest child ("ChildProcessOnlyOnDesktop.RaisesAnXError");
    const auto output = child.output();

    // Where the test looked, and again at its end.
    EXPECT_NE (child.process.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("1 X error(s) arrived:")) << output;
    EXPECT_TRUE (output.contains ("1 X error(s) that JUCE does not raise itself arrived while this test ran")) << output;
    EXPECT_TRUE (output.contains ("BadWindow (invalid Window parameter) on X_GetProperty (20)")) << output;
    EXPECT_TRUE (output.contains ("[  FAILED  ] ChildProcessOnlyOnDesktop.RaisesAnXError")) << output;
}

TEST (TestScreens, TheServerEndsWithItsProcessEvenWhenThatIsKilled)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("display", ".txt");
    ChildTest child ("ChildProcessOnlyOnDesktop.WritesItsDisplayAndWaits", file.getFullPathName());
    ASSERT_TRUE (MessagePump::runUntil ([&] { return file.getSize() > 0 || ! child.process.isRunning(); }, 60000));

    const auto display = file.loadFileAsString();
    ASSERT_TRUE (display.startsWithChar (':')) << display;
    const auto tests = childrenOf ((int) getpid(), "WritesItsDisplayAndWaits");
    ASSERT_EQ (tests.size(), 1u);
    const auto servers = childrenOf (tests[0], "Xvfb");
    ASSERT_EQ (servers.size(), 1u) << "the test's process has no X server of its own";
    const auto server = servers[0];

    // Killed as ctest kills a test that runs over its time: nothing of it can clean up.
    child.process.kill();

    EXPECT_TRUE (MessagePump::runUntil ([&] { return statusField (server, "State").isEmpty() || statusField (server, "State").startsWithChar ('Z'); }, 20000))
        << "the X server " << display << " outlived its process";
    EXPECT_TRUE (MessagePump::runUntil ([&] { return ! juce::File ("/tmp/.X11-unix/X" + display.substring (1)).exists(); }, 20000))
        << "the X server left its socket";
}

//==============================================================================
struct TestScreensOnDesktop : ::testing::Test
{
    Display* display = XOpenDisplay (nullptr);

    ~TestScreensOnDesktop() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
};

TEST_F (TestScreensOnDesktop, TheServerBelongsToThisProcessAndIsBareAsDeclared)
{
    ASSERT_NE (display, nullptr);
    const juce::String name (std::getenv ("DISPLAY"));
    ASSERT_TRUE (name.startsWithChar (':')) << name;

    EXPECT_EQ (childrenOf ((int) getpid(), "Xvfb").size(), 1u) << "the process has no X server of its own";

    // Never a number a desktop, xvfb-run or a client that finds DISPLAY unset (":0") would use.
    EXPECT_GE (name.substring (1).getIntValue(), 1000) << name;

    // No window manager: nothing has claimed the screen or announced a work area.
    EXPECT_EQ (XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True), (Atom) None);
    EXPECT_EQ (DisplayWidth (display, DefaultScreen (display)), 1280);
    EXPECT_EQ (DisplayHeight (display, DefaultScreen (display)), 1024);
}

TEST_F (TestScreensOnDesktop, AnErrorTheCodeExpectsIsTrappedAndFailsNothing)
{
    ASSERT_NE (display, nullptr);
    ScopedXErrorCheck xErrors;
    const auto window = goneWindow (display);

    {
        ScopedXErrorTrap trap (display);
        askForAPropertyOf (display, window);
        const auto trapped = trap.take();

        ASSERT_EQ (trapped.size(), 1u);
        EXPECT_EQ (trapped[0].code, BadWindow);
        EXPECT_EQ (trapped[0].request, 20); // X_GetProperty
        EXPECT_EQ (trapped[0].value, window);
    }

    EXPECT_TRUE (xErrors.noneArrived ({ display }));
}

TEST_F (TestScreensOnDesktop, AWindowOnABareScreenRaisesOnlyTheErrorsJuceRaisesItself)
{
    // The list of JUCE's own errors (XErrorLog.cpp) holds while this raises them: when JUCE stops,
    // the list is out of date.
    const auto mark = XErrorLog::mark();
    ScopedXErrorCheck xErrors;
    juce::Component window;
    window.setSize (200, 100);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);

    EXPECT_TRUE (xErrors.noneArrived());
    int raisedByJuce = 0;

    for (const auto& entry : XErrorLog::entriesSince (mark))
        raisedByJuce += entry.raisedByJuce != nullptr ? 1 : 0;

    EXPECT_GT (raisedByJuce, 0) << "JUCE no longer raises the errors listed as its own";
    window.removeFromDesktop();
}

TEST_F (TestScreensOnDesktop, JuceGivesEachNewWindowTheNextId)
{
    // In a process without a server the harness counts the windows a test opened by the ids JUCE
    // gives them.
    std::vector<juce::uint32> ids;

    for (int i = 0; i < 4; ++i)
    {
        juce::Component window;
        window.addToDesktop (0);
        ids.push_back (window.getPeer()->getUniqueID());
    }

    for (size_t i = 2; i < ids.size(); ++i)
        EXPECT_EQ (ids[i] - ids[i - 1], ids[1] - ids[0]);

    EXPECT_GT (ids[1], ids[0]);
}
