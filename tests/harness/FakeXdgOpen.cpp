/*
 * Wraps a FakeProgram named xdg-open and keeps only the first argument of each recorded call.
 */
#include "harness/FakeXdgOpen.h"

FakeXdgOpen::FakeXdgOpen (const juce::File& folder, int exitCode)
    : program (folder, "xdg-open", exitCode)
{
}

juce::StringArray FakeXdgOpen::links() const
{
    juce::StringArray links;

    for (const auto& arguments : calls())
        links.add (arguments[0]);

    return links;
}
