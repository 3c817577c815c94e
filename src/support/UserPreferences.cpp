/*
 * Keeps the process's one preferences record and moves it to and from "user-prefs.json" as a
 * one-line JSON object. instance() builds and loads the record on first use. load() replaces both
 * values only when the file gives back an object. Each setter writes the whole file, and only when
 * its value actually changes.
 */
#include "support/UserPreferences.h"

#include "support/JuceCompat.h"
#include "support/PreferencesFile.h"

UserPreferences& UserPreferences::instance()
{
    // Function-local statics are initialised once, even when several threads ask at the same time,
    // so the file is read once per process.
    static UserPreferences& preferences = []() -> UserPreferences&
    {
        static UserPreferences record;
        record.load();
        return record;
    }();

    return preferences;
}

juce::File userPrefsFile()
{
    return PreferencesFile::locate ("user-prefs.json");
}

UiLanguage parseUiLanguage (const juce::var& value)
{
    if (! value.isString())
        return UiLanguage::system;

    // Example: " English " becomes "english", which maps to english; "fr" falls through to system.
    const auto text = value.toString().trim().toLowerCase();

    if (text == "zh" || text == "chinese")
        return UiLanguage::chinese;

    if (text == "en" || text == "english")
        return UiLanguage::english;

    return UiLanguage::system;
}

void UserPreferences::load()
{
    const auto root = PreferencesFile::readObject (userPrefsFile());

    if (! root.has_value())
        return;

    // A missing property gives a void var, which casts to false, so an old file without the flag
    // turns the notice back on.
    suppressMidiTimelineImportWarning = static_cast<bool> (root->getProperty ("suppressMidiTimelineImportWarning", {}));
    // A missing "uiLanguage" defaults to "system", which parseUiLanguage maps to
    // UiLanguage::system.
    uiLanguage = static_cast<juce::int32> (parseUiLanguage (root->getProperty ("uiLanguage", "system")));
}

namespace
{
    juce::var toJson (const UserPreferences& preferences)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("suppressMidiTimelineImportWarning", preferences.getSuppressMidiTimelineImportWarning());
        object->setProperty ("uiLanguage", uiLanguageCode (preferences.getUiLanguage()));
        return juce::var (object.release());
    }
} // namespace

juce::String UserPreferences::toJsonText() const
{
    return cw::compat::jsonOnOneLine (toJson (*this));
}

void UserPreferences::save() const
{
    PreferencesFile::writeOnOneLine (userPrefsFile(), toJson (*this));
}

void UserPreferences::setUiLanguage (UiLanguage language)
{
    if (getUiLanguage() == language)
        return;

    uiLanguage = static_cast<juce::int32> (language);
    save();
}

void UserPreferences::setSuppressMidiTimelineImportWarning()
{
    // exchange returns the previous value, so only the call that turns the flag from false to true
    // writes the file; later calls, even racing ones, return here.
    if (suppressMidiTimelineImportWarning.exchange (true))
        return;

    save();
}
