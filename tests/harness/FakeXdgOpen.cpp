#include "harness/FakeXdgOpen.h"

#include <cstdlib>

FakeXdgOpen::FakeXdgOpen (const juce::File& folder, int exitCode)
    : bin (folder.getChildFile ("fake-bin")),
      callsFile (folder.getChildFile ("xdg-open-calls.txt")),
      savedPath (std::getenv ("PATH"))
{
    bin.createDirectory();
    const auto script = bin.getChildFile ("xdg-open");

    // One record per call: the argument count, then each argument on its own line.
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + callsFile.getFullPathName()
                            + "'\nexit " + juce::String (exitCode) + "\n",
                            false, false, "\n");
    script.setExecutePermission (true);
    setenv ("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
}

FakeXdgOpen::~FakeXdgOpen()
{
    setenv ("PATH", savedPath.toRawUTF8(), 1);
}

std::vector<juce::StringArray> FakeXdgOpen::calls() const
{
    juce::StringArray lines;
    callsFile.readLines (lines);

    std::vector<juce::StringArray> result;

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

juce::StringArray FakeXdgOpen::links() const
{
    juce::StringArray links;

    for (const auto& arguments : calls())
        links.add (arguments[0]);

    return links;
}
