/*
 * Reads the log file afresh on every query, so lines the helper appended since the last call are
 * seen; has and value scan those lines by prefix.
 */
#include "harness/ClientLog.h"

juce::StringArray ClientLog::lines() const
{
    juce::StringArray result;
    result.addLines (file.loadFileAsString());
    result.removeEmptyStrings();
    return result;
}

bool ClientLog::has (const juce::String& start) const
{
    for (const auto& line : lines())
        if (line.startsWith (start))
            return true;

    return false;
}

// The space after the key keeps a longer key that shares its start from matching.
juce::String ClientLog::value (const juce::String& key) const
{
    for (const auto& line : lines())
        if (line.startsWith (key + " "))
            return line.fromFirstOccurrenceOf (" ", false, false);

    return {};
}
