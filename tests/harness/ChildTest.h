#pragma once

#include <juce_core/juce_core.h>

/** A test of this executable run in a process of its own, as ctest runs each test: another
    program beside the test (a second host, a child that must fail). The child tests are the suites
    "ChildProcessOnly...", which ctest leaves out and which skip themselves unless a parent test
    started them (startedByAParentTest). The child is killed when the object goes while it runs.
*/
struct ChildTest
{
    /** Starts the test `name` ("Suite.Test"), handing it `argument` (childArgument in the child). */
    explicit ChildTest (const juce::String& name, const juce::String& argument = {});
    ~ChildTest();

    /** All it wrote, once it has ended. */
    juce::String output();

    /** In a child: whether a parent test started this process. */
    static bool startedByAParentTest();

    /** In a child: the argument its parent handed it ("1" when none). */
    static juce::String childArgument();

    juce::ChildProcess process;
};
