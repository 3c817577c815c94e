#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdlib>

/** A built binary loaded through JUCE's plug-in hosting, with the format that loaded it (which must
    outlive the instance). */
struct LoadedPlugin
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

inline LoadedPlugin loadPlugin (std::unique_ptr<juce::AudioPluginFormat> format, const juce::String& fileOrIdentifier)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, fileOrIdentifier);

    if (found.isEmpty())
        return { std::move (format), nullptr };

    juce::String error;
    auto instance = format->createInstanceFromDescription (*found[0], 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return { std::move (format), std::move (instance) };
}

/** The bundle this build made, or the one the environment variable names: tools/check-debug-build.sh
    has this host load a debug build's bundles. */
inline juce::File bundleToLoad (const char* environmentVariable, const char* builtBundle)
{
    const auto* chosen = std::getenv (environmentVariable);
    return juce::File (chosen != nullptr && *chosen != 0 ? chosen : builtBundle);
}

inline LoadedPlugin loadVst3()
{
    return loadPlugin (std::make_unique<juce::VST3PluginFormat>(),
                       bundleToLoad ("CUEWRIGHT_HOSTED_VST3_BUNDLE", CUEWRIGHT_VST3_BUNDLE).getFullPathName());
}

inline LoadedPlugin loadLv2()
{
    auto format = std::make_unique<juce::LV2PluginFormat>();
    const auto bundle = bundleToLoad ("CUEWRIGHT_HOSTED_LV2_BUNDLE", CUEWRIGHT_LV2_BUNDLE);
    format->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
    return loadPlugin (std::move (format), CUEWRIGHT_LV2_URI);
}
