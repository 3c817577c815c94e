#pragma once

#include <juce_core/juce_core.h>

/** Numbers read from JSON that came from outside (a host's saved session, a file). juce::var turns
    a double into an integer with a plain cast, which is undefined outside the target's range and
    for NaN; these give the same value for every number in range, clamp the rest and read
    non-finite numbers as 0. Strings and booleans convert as juce::var converts them. */
namespace JsonValues
{
    double readDouble (const juce::var& value);
    juce::int64 readInt64 (const juce::var& value);
    juce::int32 readInt32 (const juce::var& value);
} // namespace JsonValues
