#pragma once

#include "support/UiLanguage.h"

#include <atomic>

/** The user's own preferences that hold across runs, plug-in instances and projects: the interface
    language and whether the MIDI import notice may be skipped. Stored as one line of JSON in
    "user-prefs.json" in the "Cuewright" folder of the application-data folder.

    The process shares one record (instance), loaded once on first use and saved on every change.
    The setters run on the message thread; any thread may read the values.
*/
class UserPreferences
{
public:
    /** The process's record; loads the file the first time it is asked for. */
    static UserPreferences& instance();

    /** A record holding the defaults, not yet loaded. */
    UserPreferences() = default;

    /** Reads the file. A missing file, a folder of that name or text that does not parse leaves the
        values as they are; parsed text whose root is not an object gives the defaults. */
    void load();

    /** Writes both values on one line through a temporary file; failures are ignored (there is no
        one to tell, and the in-memory value stays in force). */
    void save() const;

    UiLanguage getUiLanguage() const noexcept { return static_cast<UiLanguage> (uiLanguage.load()); }
    bool getSuppressMidiTimelineImportWarning() const noexcept { return suppressMidiTimelineImportWarning.load(); }

    /** Stores and saves a different choice; an equal one does nothing. */
    void setUiLanguage (UiLanguage language);

    /** Sets the flag and saves, the first time only; nothing ever clears it. */
    void setSuppressMidiTimelineImportWarning();

    /** The one-line JSON text save() writes. */
    juce::String toJsonText() const;

private:
    std::atomic<bool> suppressMidiTimelineImportWarning { false };
    std::atomic<juce::int32> uiLanguage { static_cast<juce::int32> (UiLanguage::system) };

    JUCE_DECLARE_NON_COPYABLE (UserPreferences)
};

/** Full path of "user-prefs.json"; a default File when there is no application-data folder. */
juce::File userPrefsFile();

/** "zh"/"chinese" and "en"/"english" in any case and with blanks around them; anything else,
    including a value that is not a string, is the system choice. */
UiLanguage parseUiLanguage (const juce::var& value);
