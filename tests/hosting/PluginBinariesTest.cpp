// The shipped binaries, loaded the way hosts load them: they must open, report their bus and
// name, and run audio blocks.

#include "LoadedPlugin.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/gtest/TestScreens.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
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
    auto loaded = loadVst3();
    ASSERT_NE (loaded.instance, nullptr);
    expectItRunsSilentBlocks (*loaded.instance);
}

TEST (PluginBinaries, TheLv2BundleLoadsAndRunsBlocks)
{
    auto loaded = loadLv2();
    ASSERT_NE (loaded.instance, nullptr);
    expectItRunsSilentBlocks (*loaded.instance);
}

namespace
{
/** The shared objects of the VST3 and LV2 bundles. */
juce::Array<juce::File> pluginModules()
{
    return { bundleToLoad ("CUEWRIGHT_HOSTED_VST3_BUNDLE", CUEWRIGHT_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/Cuewright.so"),
             bundleToLoad ("CUEWRIGHT_HOSTED_LV2_BUNDLE", CUEWRIGHT_LV2_BUNDLE).getChildFile ("libCuewright.so") };
}

/** What a program prints, or an empty text when it could not be run. */
juce::String outputOf (const juce::StringArray& command)
{
    juce::ChildProcess process;

    if (! process.start (command))
        return {};

    return process.readAllProcessOutput();
}

/** An X library's name or entry point (Xlib's X... and _X..., XCB's xcb_...). */
bool isOfX (const juce::String& name)
{
    return name.startsWith ("libX") || name.startsWith ("libxcb") || name.startsWith ("xcb_") || name.startsWith ("_X")
           || (name.startsWith ("X") && name.length() > 1 && juce::CharacterFunctions::isUpperCase (name[1]));
}
} // namespace

TEST (PluginBinaries, TheModulesNeedNoXLibraryAndCallNoXEntryPointOfTheirOwn)
{
    // JUCE loads Xlib itself when there is a display; a module that needed it could not be loaded
    // where there is none (a render server).
    for (const auto& module : pluginModules())
    {
        SCOPED_TRACE (module.getFullPathName());
        ASSERT_TRUE (module.existsAsFile());

        const auto dynamic = outputOf ({ "readelf", "--dynamic", "--wide", module.getFullPathName() });
        ASSERT_TRUE (dynamic.contains ("(NEEDED)")) << "readelf read the module";

        for (const auto& line : juce::StringArray::fromLines (dynamic))
            if (line.contains ("(NEEDED)"))
                EXPECT_FALSE (isOfX (line.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false))) << line;

        const auto undefined = outputOf ({ "nm", "--dynamic", "--undefined-only", "--format=posix", module.getFullPathName() });
        ASSERT_TRUE (undefined.isNotEmpty()) << "nm read the module";

        for (const auto& line : juce::StringArray::fromLines (undefined))
            EXPECT_FALSE (isOfX (line.upToFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("@", false, false))) << line;
    }
}

TEST (PluginBinaries, TheVst3AndLv2LoadAndRenderWhereNoXLibraryCanBeLoaded)
{
    // A folder that the dynamic loader searches first, whose X libraries are empty files: any
    // attempt to load one fails, as on a machine without them.
    const auto noX = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-x-libraries");
    ASSERT_TRUE (noX.createDirectory());

    for (const auto* name : { "libX11.so.6", "libX11-xcb.so.1", "libxcb.so.1", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1", "libXrender.so.1", "libXrandr.so.2" })
        ASSERT_TRUE (noX.getChildFile (name).replaceWithText ({}));

    for (const auto* kind : { "vst3", "lv2" })
    {
        SCOPED_TRACE (kind);
        const auto output = outputOf ({ "env", "-u", "DISPLAY", "LD_LIBRARY_PATH=" + noX.getFullPathName(), CUEWRIGHT_HEADLESS_RENDER, kind });
        EXPECT_TRUE (output.contains ("rendered 64 blocks")) << output;
    }
}

// The suites that open the plug-ins' windows get an X server of their own for each test; so do the
// plug-ins loaded without a window, whose own JUCE connects to the X server as in any host, and
// JUCE's plug-in message thread run as a plug-in runs it (it connects too).
const TestScreens::Declaration pluginWindowsScreen ("PluginWindowsInAHost", {});
const TestScreens::Declaration moduleUnloadingScreen ("ModuleUnloading", {});
const TestScreens::Declaration pluginBinariesScreen ("PluginBinaries", {});
const TestScreens::Declaration pluginMessageThreadScreen ("PluginMessageThread", {});

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // The plug-in reads and writes its preferences under the user's folders: keep them temporary.
    const auto root = TemporaryUserFolders::createUniqueFolder (juce::File::getSpecialLocation (juce::File::tempDirectory),
                                                                "cuewright-hosting-");
    TemporaryUserFolders::redirectProcessTo (root);
    setenv ("CUEWRIGHT_UPDATE_API", "", 1);
    setenv ("CUEWRIGHT_UPDATE_OFFLINE", "1", 1); // an editor opened here must not ask the real feeds

    // The plug-in's own copy of JUCE gets this process's X error handlers too, as in any host: every
    // X error it or the host raises is recorded, and fails the test unless JUCE raises it itself.
    const auto result = TestScreens::runAllTests();
    root.deleteRecursively();
    return result;
}
