// A host that loads the built module, opens the plug-in window, closes it and unloads the module,
// again and again (opening and closing projects, scanning plug-ins), must get back what the module
// took: the heap in use may not grow from one cycle to the next. The first cycles are let go by
// (allocator pools, fontconfig's and the X library's one-time caches); the rest are measured.
//
// The LV2 host unloads the module with its last instance. JUCE's VST3 host keeps every module it
// opened until JUCE shuts down, so each VST3 cycle ends by shutting the host's JUCE down and
// starting it again, which closes the module as a host closing a project would.
//
// A debug build of the plug-in also reports, when the module goes, every JUCE object it left
// behind and every JUCE assertion that failed; ctest fails these tests on that output.

#include "HostMessageLoop.h"
#include "LoadedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <functional>
#include <iostream>

namespace
{
constexpr int warmUpCycles = 2;
constexpr int measuredCycles = 4;

// A plug-in that keeps its fonts, textures and decoded speech pack keeps megabytes per cycle;
// the host's own bookkeeping varies by a few kilobytes.
constexpr double allowedGrowthPerCycle = 256.0 * 1024.0;

/** Bytes of the heap in use, from every arena and the large blocks mapped on their own. */
double heapInUse()
{
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
}

/** True while a file whose name ends with the text is mapped into this process. */
bool isMapped (const juce::String& fileNameEnd)
{
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/self/maps").loadFileAsString());

    for (const auto& line : lines)
        if (line.endsWith (fileNameEnd))
            return true;

    return false;
}

/** One instance: prepared, its window on the screen until it has painted, closed as a careful
    host closes it (hidden, then deleted through the message queue), then the instance and the
    format that loaded it deleted. */
void loadOpenAndClose (const std::function<LoadedPlugin()>& load)
{
    auto loaded = load();
    ASSERT_NE (loaded.instance, nullptr);

    auto& plugin = *loaded.instance;
    plugin.setPlayConfigDetails (0, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setOpaque (true);
    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessages (300);

    editor->setVisible (false);
    runMessages (30);
    juce::MessageManager::callAsync ([closing = editor.release()] { delete closing; });
    runMessages (50);

    plugin.releaseResources();
    loaded.instance.reset();
    loaded.format.reset();
    runMessages (50);
}

void expectNoGrowthOverCycles (const std::function<LoadedPlugin()>& load, const std::function<void()>& unload, const juce::String& moduleFile)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs the X server of its own that its process starts";

    double before = 0.0;

    for (int cycle = 0; cycle < warmUpCycles + measuredCycles; ++cycle)
    {
        if (cycle == warmUpCycles)
            before = heapInUse();

        loadOpenAndClose (load);
        unload();

        if (::testing::Test::HasFatalFailure())
            return;
    }

    const auto perCycle = (heapInUse() - before) / measuredCycles;
    std::cout << "heap growth per load, window and unload cycle: " << juce::roundToInt (perCycle / 1024.0) << " KB"
              << (isMapped (moduleFile) ? " (the system kept the module mapped)" : " (the module was unmapped)") << std::endl;
    EXPECT_LT (perCycle, allowedGrowthPerCycle) << "the module keeps memory after it was unloaded";
}
} // namespace

TEST (ModuleUnloading, TheVst3ModuleLoadedWithItsWindowAndUnloadedAgainAndAgainKeepsNoMemory)
{
    expectNoGrowthOverCycles (loadVst3, []
                              {
                                  // JUCE's VST3 host closes its modules only when it shuts down.
                                  juce::shutdownJuce_GUI();
                                  juce::initialiseJuce_GUI();
                              },
                              "Cuewright.vst3/Contents/x86_64-linux/Cuewright.so");
}

TEST (ModuleUnloading, TheLv2ModuleLoadedWithItsWindowAndUnloadedAgainAndAgainKeepsNoMemory)
{
    expectNoGrowthOverCycles (loadLv2, [] {}, "Cuewright.lv2/libCuewright.so");
}
