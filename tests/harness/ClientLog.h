#pragma once

#include <juce_core/juce_core.h>

/** The log a helper program of the tests (the plain X drag source or drop target) writes line by
    line, read afresh at every call as it grows. */
struct ClientLog
{
    juce::File file;

    /** The lines written so far, empty ones left out. */
    juce::StringArray lines() const;

    /** Whether a line starting with `start` has been written. */
    bool has (const juce::String& start) const;

    /** The rest of the first line that begins with `key` and a space; empty when there is none. */
    juce::String value (const juce::String& key) const;
};
