/*
 * Writes a throwaway shell script that stands in for a named helper program and puts its folder
 * first on PATH. The script appends its argument count and then one line per argument to a calls
 * file, which calls() parses back into one array per call. The destructor creates the release file
 * and restores the saved PATH. OnlyFakesOnPath replaces PATH with one folder and restores it the
 * same way.
 */
#include "harness/FakeProgram.h"

#include <cstdlib>

namespace
{
juce::String quoted (const juce::File& file)
{
    // Single quotes for the shell, with each embedded quote closed, escaped and reopened; for
    // example, it's becomes 'it'\''s'.
    return "'" + file.getFullPathName().replace ("'", "'\\''") + "'";
}

/** The script runs with whatever PATH the code under test has; it names its own tools in full. */
juce::String sleepProgram()
{
    for (const auto* candidate : { "/usr/bin/sleep", "/bin/sleep" })
        if (juce::File (candidate).existsAsFile())
            return candidate;

    return "sleep";
}
} // namespace

FakeProgram::FakeProgram (const juce::File& folder, const juce::String& name, int exitCode, Ending ending)
    : bin (folder.getChildFile ("fake-bin"))
    , callsFile (folder.getChildFile (name + "-calls.txt"))
    , releaseFile (folder.getChildFile (name + "-released"))
    , savedPath (std::getenv ("PATH"))
{
    bin.createDirectory();
    const auto script = bin.getChildFile (name);

    // One record per call: the argument count, then each argument on its own line.
    juce::String text ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> " + quoted (callsFile) + "\n");

    // A waiting script checks for the release file every 20 ms, so creating that one file lets
    // every running and later call exit.
    if (ending == Ending::whenReleased)
        text << "while [ ! -e " << quoted (releaseFile) << " ]; do " << sleepProgram() << " 0.02; done\n";

    text << "exit " << exitCode << "\n";

    script.replaceWithText (text, false, false, "\n");
    script.setExecutePermission (true);
    setenv ("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
}

FakeProgram::~FakeProgram()
{
    release();
    setenv ("PATH", savedPath.toRawUTF8(), 1);
}

void FakeProgram::release()
{
    releaseFile.create();
}

std::vector<juce::StringArray> FakeProgram::calls() const
{
    juce::StringArray lines;
    callsFile.readLines (lines);

    std::vector<juce::StringArray> result;

    // Parsing stops at the first empty line or at the end of the file. A count larger than the
    // lines left yields a shorter argument list.
    for (int line = 0; line < lines.size() && lines[line].isNotEmpty();)
    {
        const auto count = lines[line++].getIntValue();
        juce::StringArray arguments;

        for (int i = 0; i < count && line < lines.size(); ++i)
            arguments.add (lines[line++]);

        result.push_back (arguments);
    }

    return result;
}

OnlyFakesOnPath::OnlyFakesOnPath (const juce::File& folder)
    : savedPath (std::getenv ("PATH"))
{
    setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
}

OnlyFakesOnPath::~OnlyFakesOnPath()
{
    setenv ("PATH", savedPath.toRawUTF8(), 1);
}
