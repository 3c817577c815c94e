// An idle host: loads the built VST3 or LV2 through JUCE's plug-in hosting and leaves it alone,
// with its window open, closed again, or never opened (or nothing but an empty window of the same
// size, or nothing at all, to tell the host's own share from the plug-in's). Prints "ready" and runs
// the message loop for the given time; tools/measure-idle-cpu.sh measures the process meanwhile.
// The environment (HOME, XDG folders, display) is the caller's.
//
//   cuewright-idle-window-host KIND SECONDS
//
//   vst3, lv2                  the plug-in's window open
//   vst3-closed, lv2-closed    the plug-in loaded, its window opened and closed again
//   vst3-headless, lv2-headless the plug-in loaded, its window never opened
//   empty                      an empty window of the plug-in window's size, nothing loaded
//   none                       no window, nothing loaded

#include "PluginLoading.h"
#include "harness/XErrorLog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <memory>

namespace
{
/** Stands for the plug-in window where the host's own cost alone is measured. */
struct EmptyWindow : juce::Component
{
    EmptyWindow()
    {
        setOpaque (true);
        setSize (540, 620);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};


/** Closes a window as a careful host closes a plug-in window: hidden, then deleted through the
    message queue. */
void closeWindow (std::unique_ptr<juce::Component> window)
{
    window->setVisible (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    juce::MessageManager::callAsync ([closing = window.release()]
                                     { delete closing; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

std::unique_ptr<juce::Component> openWindow (std::unique_ptr<juce::Component> window)
{
    window->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
    window->setVisible (true);
    return window;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String kind (argc > 1 ? argv[1] : "");
    const auto seconds = argc > 2 ? juce::String (argv[2]).getIntValue() : 0;
    const auto format = kind.upToFirstOccurrenceOf ("-", false, false);
    const auto windowState = kind.fromFirstOccurrenceOf ("-", false, false);
    const auto loadsPlugin = format == "vst3" || format == "lv2";

    if (! (loadsPlugin && (windowState.isEmpty() || windowState == "closed" || windowState == "headless"))
        && kind != "empty" && kind != "none")
    {
        std::cerr << "usage: cuewright-idle-window-host vst3|lv2|vst3-closed|lv2-closed|vst3-headless|lv2-headless|empty|none SECONDS\n";
        return 2;
    }

    if (seconds <= 0)
    {
        std::cerr << "usage: cuewright-idle-window-host KIND SECONDS (SECONDS above 0)\n";
        return 2;
    }

    // Every X error is recorded instead of ending the process (the plug-in gets this host's
    // handler, as in any host); one that JUCE does not raise itself fails the run.
    XErrorLog::install();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;

        std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
        std::unique_ptr<juce::AudioPluginInstance> plugin;

        if (format == "vst3")
        {
            pluginFormat = std::make_unique<juce::VST3PluginFormat>();
            plugin = loadFirstPlugin (*pluginFormat, juce::File (CUEWRIGHT_VST3_BUNDLE).getFullPathName());
        }
        else if (format == "lv2")
        {
            pluginFormat = std::make_unique<juce::LV2PluginFormat>();
            pluginFormat->searchPathsForPlugins (juce::FileSearchPath (juce::File (CUEWRIGHT_LV2_BUNDLE).getParentDirectory().getFullPathName()), false, false);
            plugin = loadFirstPlugin (*pluginFormat, CUEWRIGHT_LV2_URI);
        }

        std::unique_ptr<juce::Component> window;

        if (plugin != nullptr)
        {
            plugin->setPlayConfigDetails (0, 2, 48000.0, 512);
            plugin->prepareToPlay (48000.0, 512);

            if (windowState != "headless")
                window.reset (plugin->createEditorIfNeeded());
        }
        else if (kind == "empty")
        {
            window = std::make_unique<EmptyWindow>();
        }

        const auto wantsWindow = kind == "empty" || (loadsPlugin && windowState != "headless");

        if ((loadsPlugin && plugin == nullptr) || (wantsWindow && window == nullptr))
        {
            std::cerr << "could not open the " << kind << (plugin == nullptr && loadsPlugin ? " plug-in\n" : " window\n");
            result = 1;
        }
        else
        {
            if (window != nullptr)
            {
                window = openWindow (std::move (window));

                if (windowState == "closed")
                {
                    // Shown until it has painted, then closed; the plug-in stays loaded.
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
                    closeWindow (std::move (window));
                }
            }

            std::cout << "ready" << std::endl;

            // The message loop as an application runs it (blocking in poll; runDispatchLoopUntil
            // would wake every millisecond), ended by a one-shot timer.
            juce::Timer::callAfterDelay (seconds * 1000, []
                                         { juce::MessageManager::getInstance()->stopDispatchLoop(); });
            juce::MessageManager::getInstance()->runDispatchLoop();

            if (window != nullptr)
                closeWindow (std::move (window));
        }

        if (plugin != nullptr)
            plugin->releaseResources();

        plugin.reset();
        XErrorLog::syncJucesConnection();
    }

    for (const auto& error : XErrorLog::unexpectedSince (0))
    {
        std::cerr << "X error: " << XErrorLog::describe (error) << "\n";
        result = 1;
    }

    return result;
}
