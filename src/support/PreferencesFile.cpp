#include "support/PreferencesFile.h"

#include "support/BoundedJson.h"
#include "support/JuceCompat.h"
#include "support/platform/PlatformFiles.h"
#include "support/platform/PlatformFolders.h"

namespace
{
    /** The files hold one short line; anything far larger was not written by this system. */
    BoundedJson::Limits preferencesLimits()
    {
        BoundedJson::Limits limits;
        limits.maximumBytes = 64 * 1024;
        return limits;
    }
} // namespace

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
        // Only a regular file is opened: reading a FIFO of that name would block for ever.
        if (file == juce::File() || ! PlatformFiles::isRegularFile (file))
            return std::nullopt;

        const auto limits = preferencesLimits();

        if (file.getSize() > (juce::int64) limits.maximumBytes)
            return std::nullopt;

        juce::var parsed;

        if (BoundedJson::parse (file.loadFileAsString(), parsed, limits).failed())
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
