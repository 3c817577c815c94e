// The shipped binaries, loaded the way hosts load them: they must open, report their bus and
// name, and run audio blocks.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
    struct LoadedPlugin
    {
        std::unique_ptr<juce::AudioPluginFormat> format;
        std::unique_ptr<juce::AudioPluginInstance> instance;
    };

    LoadedPlugin load (std::unique_ptr<juce::AudioPluginFormat> format, const juce::String& fileOrIdentifier)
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

    void expectItRunsSilentBlocks (juce::AudioPluginInstance& plugin)
    {
        EXPECT_EQ (plugin.getName(), "Cuewright");
        EXPECT_EQ (plugin.getTotalNumInputChannels(), 0);
        EXPECT_EQ (plugin.getTotalNumOutputChannels(), 2);
        EXPECT_TRUE (plugin.acceptsMidi());

        plugin.setPlayConfigDetails (0, 2, 48000.0, 512);
        plugin.prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int block = 0; block < 16; ++block)
        {
            buffer.applyGain (0.0f);
            buffer.setSample (0, 0, 0.5f); // garbage in must not come out
            plugin.processBlock (buffer, midi);
            EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
        }

        plugin.releaseResources();
    }
} // namespace

TEST (PluginBinaries, TheVst3BundleLoadsAndRunsBlocks)
{
    auto loaded = load (std::make_unique<juce::VST3PluginFormat>(), juce::File (CUEWRIGHT_VST3_BUNDLE).getFullPathName());
    ASSERT_NE (loaded.instance, nullptr);
    expectItRunsSilentBlocks (*loaded.instance);
}

TEST (PluginBinaries, TheLv2BundleLoadsAndRunsBlocks)
{
    auto format = std::make_unique<juce::LV2PluginFormat>();
    format->searchPathsForPlugins (juce::FileSearchPath (juce::File (CUEWRIGHT_LV2_BUNDLE).getParentDirectory().getFullPathName()), false, false);

    auto loaded = load (std::move (format), CUEWRIGHT_LV2_URI);
    ASSERT_NE (loaded.instance, nullptr);
    expectItRunsSilentBlocks (*loaded.instance);
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // The plug-in reads and writes its preferences under the user's folders: keep them temporary.
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile (juce::String ("cuewright-hosting-") + juce::String (juce::Random::getSystemRandom().nextInt64()).substring (1) + "-" + juce::String ((int) getpid()));
    const auto home = root.getChildFile ("home");
    home.getChildFile (".config").createDirectory();
    root.getChildFile ("tmp").createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("TMPDIR", root.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
    setenv ("CUEWRIGHT_UPDATE_API", "", 1);
    setenv ("CUEWRIGHT_UPDATE_OFFLINE", "1", 1); // an editor opened here must not ask the real feeds

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    root.deleteRecursively();
    return result;
}
