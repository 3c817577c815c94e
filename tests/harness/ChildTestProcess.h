#pragma once

#include <juce_core/juce_core.h>

/** A test of this executable run in a process of its own, as ctest runs each test: for a test whose
    failure ends its process (an X error under Xlib's default handler), or whose process must fail.
    The child's tests are of suites named "ChildProcessOnly...", which ctest leaves out (see
    tests/CMakeLists.txt) and which do nothing unless started so: they begin with
        if (! ChildTestProcess::wasStartedByAParentTest())
            GTEST_SKIP() << "run by ...";
    A child of a suite with a screen gets an X server of its own, as any test process does. */
class ChildTestProcess
{
public:
    /** Starts the test ("Suite.Name"); `argument` reaches it through argument(). */
    explicit ChildTestProcess (const juce::String& testName, const juce::String& argument = {});

    /** Kills the child if it still runs. */
    ~ChildTestProcess();

    /** All it wrote, once it has ended (waiting at most a minute). */
    juce::String output();

    juce::ChildProcess process;

    /** Inside the child: whether a parent test started this process. */
    static bool wasStartedByAParentTest();

    /** Inside the child: what the parent passed ("1" when nothing). */
    static juce::String argument();

private:
    ChildTestProcess (const ChildTestProcess&) = delete;
    ChildTestProcess& operator= (const ChildTestProcess&) = delete;
};
