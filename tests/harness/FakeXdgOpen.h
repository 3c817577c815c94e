#pragma once

#include "harness/FakeProgram.h"

#include <juce_core/juce_core.h>

#include <vector>

/** A stand-in xdg-open put first on PATH for the object's lifetime, so no real mail client or
    browser starts: a FakeProgram named xdg-open that exits at once with a chosen code, with the
    links it was asked to open. */
class FakeXdgOpen
{
public:
    /** Writes the script into folder/"fake-bin" and its record of calls into folder. */
    FakeXdgOpen (const juce::File& folder, int exitCode);

    /** The arguments of every call so far, oldest call first (each argument is assumed to be one
        line, as links are). */
    std::vector<juce::StringArray> calls() const { return program.calls(); }

    /** The first argument of every call so far: the links it was asked to open. */
    juce::StringArray links() const;

private:
    FakeProgram program;

    JUCE_DECLARE_NON_COPYABLE (FakeXdgOpen)
};
