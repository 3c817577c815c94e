#include "support/UserPreferences.h"

#include "support/JuceCompat.h"
#include "support/PlatformFolders.h"

UserPreferences& UserPreferences::instance()
{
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
    const auto appData = PlatformFolders::applicationData();

    if (appData == juce::File())
        return {};

    return appData.getChildFile ("Cuewright").getChildFile ("user-prefs.json");
}

UiLanguage parseUiLanguage (const juce::var& value)
{
    if (! value.isString())
        return UiLanguage::system;

    const auto text = value.toString().trim().toLowerCase();

    if (text == "zh" || text == "chinese")
        return UiLanguage::chinese;

    if (text == "en" || text == "english")
        return UiLanguage::english;

    return UiLanguage::system;
}

void UserPreferences::load()
{
    const auto file = userPrefsFile();

    if (file == juce::File() || ! file.existsAsFile())
        return;

    juce::var parsed;

    if (juce::JSON::parse (file.loadFileAsString(), parsed).failed())
        return;

    // A root that is not an object (an array, a number) reads as an object without the keys.
    auto* object = parsed.getDynamicObject();
    const auto valueOf = [object] (const char* key) { return object != nullptr ? object->getProperty (key) : juce::var(); };

    suppressMidiTimelineImportWarning = static_cast<bool> (valueOf ("suppressMidiTimelineImportWarning"));
    uiLanguage = static_cast<juce::int32> (parseUiLanguage (object != nullptr && object->hasProperty ("uiLanguage")
                                                                 ? valueOf ("uiLanguage")
                                                                 : juce::var ("system")));
}

juce::String UserPreferences::toJsonText() const
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("suppressMidiTimelineImportWarning", getSuppressMidiTimelineImportWarning());
    object->setProperty ("uiLanguage", uiLanguageCode (getUiLanguage()));
    return cw::compat::jsonOnOneLine (juce::var (object.release()));
}

void UserPreferences::save() const
{
    const auto file = userPrefsFile();

    if (file == juce::File())
        return;

    file.getParentDirectory().createDirectory();
    file.replaceWithText (toJsonText());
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
    if (suppressMidiTimelineImportWarning.exchange (true))
        return;

    save();
}
