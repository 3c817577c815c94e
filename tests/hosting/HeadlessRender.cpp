// A render server's use of the plug-in: the built VST3 or LV2 loaded through JUCE's plug-in hosting
// without any display, its audio run for a while. This program links no X library itself, so the
// hosting tests can run it where none can be loaded (PluginBinaries). Prints "rendered N blocks"
// and exits 0 when the plug-in loaded and ran.
//
//   cuewright-headless-render vst3|lv2

#include "PluginLoading.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

int main (int argc, char** argv)
{
    const juce::String kind (argc > 1 ? argv[1] : "");

    if (kind != "vst3" && kind != "lv2")
    {
        std::cerr << "usage: cuewright-headless-render vst3|lv2\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;

    if (kind == "vst3")
    {
        format = std::make_unique<juce::VST3PluginFormat>();
        plugin = loadFirstPlugin (*format, juce::File (CUEWRIGHT_VST3_BUNDLE).getFullPathName());
    }
    else
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        format->searchPathsForPlugins (juce::FileSearchPath (juce::File (CUEWRIGHT_LV2_BUNDLE).getParentDirectory().getFullPathName()), false, false);
        plugin = loadFirstPlugin (*format, CUEWRIGHT_LV2_URI);
    }

    if (plugin == nullptr)
    {
        std::cerr << "the " << kind << " did not load\n";
        return 1;
    }

    plugin->setPlayConfigDetails (0, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    constexpr int blocks = 64;

    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        plugin->processBlock (buffer, midi);
    }

    plugin->releaseResources();
    plugin.reset();
    std::cout << "rendered " << blocks << " blocks" << std::endl;
    return 0;
}
