#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A stand-in xdg-open put first on PATH for the object's lifetime, so no real mail client or
    browser starts: it records the arguments of every call and exits with a chosen code. PATH
    comes back on destruction. It changes the process environment: create it on the test's thread
    before the code under test runs. */
class FakeXdgOpen
{
public:
    /** Writes the script into folder/"fake-bin" and its record of calls into folder. */
    FakeXdgOpen (const juce::File& folder, int exitCode);
    ~FakeXdgOpen();

    /** The arguments of every call so far, oldest call first (each argument is assumed to be one
        line, as links are). */
    std::vector<juce::StringArray> calls() const;

    /** The first argument of every call so far: the links it was asked to open. */
    juce::StringArray links() const;

private:
    juce::File bin;
    juce::File callsFile;
    juce::String savedPath;

    JUCE_DECLARE_NON_COPYABLE (FakeXdgOpen)
};
