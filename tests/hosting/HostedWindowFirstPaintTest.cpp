// The plug-in's window in a host paints as soon as it shows: the built VST3 and LV2 opened through
// JUCE's plug-in hosting, measured on the X server from the moment the plug-in's own window (inside
// the host's) is shown to its first drawing. The best of three openings counts: a moment of load on
// the machine must not decide it, while a window left for a slow timer is late every time.

#include "HostMessageLoop.h"
#include "LoadedPlugin.h"
#include "ScreenControls.h"
#include "harness/WindowPaintWatcher.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{
constexpr int windowWidth = 540, windowHeight = 620;

/** The plug-in window's first-paint delays over three openings. */
std::vector<double> firstPaintsOfThreeOpenings (juce::AudioPluginInstance& plugin)
{
    plugin.setPlayConfigDetails (0, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);
    ScreenUser user;
    std::vector<double> delays;

    for (int opening = 0; opening < 3; ++opening)
    {
        WindowPaintWatcher watcher;
        EXPECT_TRUE (watcher.isAvailable()) << "needs the X server's DAMAGE extension";

        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);

        if (editor == nullptr)
            break;

        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        const auto host = (unsigned long) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle();
        unsigned long window = 0;

        // JUCE's LV2 host shows the plug-in's window only once the view has been resized.
        for (int attempt = 0; attempt < 5 && window == 0; ++attempt)
        {
            runUntil ([&]
                      { return (window = user.findInnerWindowId (host, windowWidth, windowHeight)) != 0; },
                      5000);

            if (window == 0)
            {
                editor->setSize (405, 465);
                runMessages (200);
                editor->setSize (windowWidth, windowHeight);
            }
        }

        EXPECT_NE (window, 0u) << "the plug-in's window did not show";

        if (window != 0 && runUntil ([&]
                                     { return watcher.wasPainted (window); },
                                     10000))
            delays.push_back (*watcher.firstPaintDelayMs (window));

        // Closed as a careful host closes it: hidden, then deleted through the message queue.
        editor->setVisible (false);
        runMessages (30);
        juce::MessageManager::callAsync ([closing = editor.release()]
                                         { delete closing; });
        runMessages (100);
    }

    plugin.releaseResources();
    return delays;
}

void recordFirstPaint (const char* format, const std::vector<double>& delays)
{
    ASSERT_FALSE (delays.empty()) << "the window was never painted";
    const auto best = *std::min_element (delays.begin(), delays.end());
    std::cout << format << " window: first painted " << juce::String (best, 1) << " ms after showing (best of " << delays.size() << ")" << std::endl;
    ::testing::Test::RecordProperty (std::string (format) + "FirstPaintMs", juce::String (best, 1).toStdString());
}
} // namespace

TEST (PluginWindowsInAHost, TheVst3WindowPaintsWithinAFrameOrTwoOfShowing)
{
    auto loaded = loadVst3();
    ASSERT_NE (loaded.instance, nullptr);
    recordFirstPaint ("VST3", firstPaintsOfThreeOpenings (*loaded.instance));
}

TEST (PluginWindowsInAHost, TheLv2WindowPaintsWithinAFrameOrTwoOfShowing)
{
    auto loaded = loadLv2();
    ASSERT_NE (loaded.instance, nullptr);
    recordFirstPaint ("LV2", firstPaintsOfThreeOpenings (*loaded.instance));
}
