// A host window left alone: opens the built VST3 or LV2 window (or an empty window of the same
// size, to tell the host's own share from the plug-in's) through JUCE's plug-in hosting, prints
// "ready" and runs the message loop for the given time. tools/measure-idle-cpu.sh measures the
// process meanwhile. The environment (HOME, XDG folders, display) is the caller's.
//
//   cuewright-idle-window-host vst3|lv2|empty SECONDS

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
} // namespace

int main (int argc, char** argv)
{
    const juce::String kind (argc > 1 ? argv[1] : "");
    const auto seconds = argc > 2 ? juce::String (argv[2]).getIntValue() : 0;

    if ((kind != "vst3" && kind != "lv2" && kind != "empty") || seconds <= 0)
    {
        std::cerr << "usage: cuewright-idle-window-host vst3|lv2|empty SECONDS\n";
        return 2;
    }

    // Every X error is recorded instead of ending the process (the plug-in gets this host's
    // handler, as in any host); one that JUCE does not raise itself fails the run.
    XErrorLog::install();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;

        std::unique_ptr<juce::AudioPluginFormat> format;
        std::unique_ptr<juce::AudioPluginInstance> plugin;

        if (kind == "vst3")
        {
            format = std::make_unique<juce::VST3PluginFormat>();
            plugin = loadFirstPlugin (*format, juce::File (CUEWRIGHT_VST3_BUNDLE).getFullPathName());
        }
        else if (kind == "lv2")
        {
            format = std::make_unique<juce::LV2PluginFormat>();
            format->searchPathsForPlugins (juce::FileSearchPath (juce::File (CUEWRIGHT_LV2_BUNDLE).getParentDirectory().getFullPathName()), false, false);
            plugin = loadFirstPlugin (*format, CUEWRIGHT_LV2_URI);
        }

        std::unique_ptr<juce::Component> window;

        if (plugin != nullptr)
        {
            plugin->setPlayConfigDetails (0, 2, 48000.0, 512);
            plugin->prepareToPlay (48000.0, 512);
            window.reset (plugin->createEditorIfNeeded());
        }
        else if (kind == "empty")
        {
            window = std::make_unique<EmptyWindow>();
        }

        if (window == nullptr)
        {
            std::cerr << "could not open the " << kind << " window\n";
            result = 1;
        }
        else
        {
            window->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
            window->setVisible (true);
            std::cout << "ready" << std::endl;

            // The message loop as an application runs it (blocking in poll; runDispatchLoopUntil
            // would wake every millisecond), ended by a one-shot timer.
            juce::Timer::callAfterDelay (seconds * 1000, []
                                         { juce::MessageManager::getInstance()->stopDispatchLoop(); });
            juce::MessageManager::getInstance()->runDispatchLoop();

            // Closed as a careful host closes a plug-in window: hidden, then deleted through the queue.
            window->setVisible (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            juce::MessageManager::callAsync ([closing = window.release()]
                                             { delete closing; });
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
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
