#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <memory>

/** The first plug-in a format finds in a file (or by identifier), made for 48 kHz and 512-sample
    blocks; null when none opened (the format's error is written to the standard error stream). */
inline std::unique_ptr<juce::AudioPluginInstance> loadFirstPlugin (juce::AudioPluginFormat& format, const juce::String& fileOrIdentifier)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, fileOrIdentifier);

    if (found.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);

    if (error.isNotEmpty())
        std::cerr << error << "\n";

    return instance;
}
