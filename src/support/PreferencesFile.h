#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The small JSON preferences files ("user-prefs.json", "update-prefs.json") in the "Cuewright"
    folder of the application-data folder: one JSON object on one line. A missing or broken file is
    never reported; the caller keeps the values it has. Callers read and write on the message thread.
*/
namespace PreferencesFile
{
    /** Full path of the named file in the "Cuewright" application-data folder; a default File when
        there is no application-data folder. */
    juce::File locate (const juce::String& fileName);

    /** The file's root object. Nothing when the file is a default File, is not a regular file
        (missing, a folder, a FIFO or device of that name), is larger than 64 KB or holds text that
        does not parse or nests beyond any preferences file (BoundedJson): the caller keeps its
        values. Parsed text whose root is not an object (an array, a number, null) comes back as an
        object without keys, so every value falls back to its default. */
    std::optional<juce::var> readObject (const juce::File& file);

    /** Creates the file's folder and replaces the file, through a temporary file, with the
        framework's single-line JSON text of root. A default File writes nothing; failures are
        ignored (there is no one to tell, and the caller's in-memory values stay in force). */
    void writeOnOneLine (const juce::File& file, const juce::var& root);
} // namespace PreferencesFile
