/*
 * Runs one test of this executable in a child process, passing an argument through an environment
 * variable that the child inherits. In the child, wasStartedByAParentTest and argument read that
 * variable back.
 */
#include "harness/ChildTestProcess.h"

#include <cstdlib>

namespace
{
const char* const childVariable = "CUEWRIGHT_CHILD_PROCESS_TEST";
} // namespace

ChildTestProcess::ChildTestProcess (const juce::String& testName, const juce::String& argument)
{
    // An empty argument becomes "1", because the child detects its role only by the variable being
    // set.
    setenv (childVariable, argument.isEmpty() ? "1" : argument.toRawUTF8(), 1);
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    process.start (juce::StringArray{ self, "--gtest_filter=" + testName }, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    // Unset at once, so this process and any later tests in it are not seen as children.
    unsetenv (childVariable);
}

ChildTestProcess::~ChildTestProcess()
{
    if (process.isRunning())
        process.kill();
}

juce::String ChildTestProcess::output()
{
    const auto text = process.readAllProcessOutput();
    // The wait follows reading all output and gives up after 60 seconds.
    process.waitForProcessToFinish (60000);
    return text;
}

bool ChildTestProcess::wasStartedByAParentTest()
{
    return std::getenv (childVariable) != nullptr;
}

juce::String ChildTestProcess::argument()
{
    return std::getenv (childVariable);
}
