#include "support/PreferencesFile.h"

#include "support/JuceCompat.h"
#include "support/PlatformFolders.h"

namespace PreferencesFile
{
    juce::File locate (const juce::String& fileName)
    {
        const auto appData = PlatformFolders::applicationData();

        if (appData == juce::File())
            return {};

        return appData.getChildFile ("Cuewright").getChildFile (fileName);
    }

    std::optional<juce::var> readObject (const juce::File& file)
    {
        if (file == juce::File() || ! file.existsAsFile())
            return std::nullopt;

        juce::var parsed;

        if (juce::JSON::parse (file.loadFileAsString(), parsed).failed())
            return std::nullopt;

        if (parsed.getDynamicObject() == nullptr)
            return juce::var (new juce::DynamicObject());

        return parsed;
    }

    void writeOnOneLine (const juce::File& file, const juce::var& root)
    {
        if (file == juce::File())
            return;

        file.getParentDirectory().createDirectory();
        file.replaceWithText (cw::compat::jsonOnOneLine (root));
    }
} // namespace PreferencesFile
