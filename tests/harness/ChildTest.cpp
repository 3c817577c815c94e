/*
 * Starts this same executable filtered to one test and hands the child an argument through an
 * environment variable set only around the start, so the child inherits it. In the child, the
 * variable's presence and value answer startedByAParentTest and childArgument.
 */
#include "harness/ChildTest.h"

#include <cstdlib>

namespace
{
    const char* const childVariable = "CUEWRIGHT_CHILD_PROCESS_TEST";
} // namespace

ChildTest::ChildTest (const juce::String& name, const juce::String& argument)
{
    // An empty argument becomes "1", so the variable is still set in the child.
    setenv (childVariable, argument.isEmpty() ? "1" : argument.toRawUTF8(), 1);
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    process.start (juce::StringArray { self, "--gtest_filter=" + name }, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    // Removed again so the parent, and later tests in it, do not take themselves for children.
    unsetenv (childVariable);
}

ChildTest::~ChildTest()
{
    if (process.isRunning())
        process.kill();
}

juce::String ChildTest::output()
{
    const auto text = process.readAllProcessOutput();
    // Output is read to its end first; the wait after it lasts at most 60 seconds.
    process.waitForProcessToFinish (60000);
    return text;
}

bool ChildTest::startedByAParentTest()
{
    return std::getenv (childVariable) != nullptr;
}

juce::String ChildTest::childArgument()
{
    return std::getenv (childVariable);
}
