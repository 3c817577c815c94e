#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

/** Calls processBlock from a thread of its own until stopped, as a host's audio thread does. */
class HostAudioThread
{
public:
    explicit HostAudioThread (juce::AudioPluginInstance& pluginToRun)
        : plugin (pluginToRun)
    {
        thread = std::thread ([this]
                              { run(); });
    }

    ~HostAudioThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    juce::int64 blocks() const noexcept { return blockCount.load(); }
    bool producedOnlyFiniteSamples() const noexcept { return finite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        while (running)
        {
            buffer.clear();
            plugin.processBlock (buffer, midi);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                if (! std::isfinite (buffer.getMagnitude (channel, 0, buffer.getNumSamples())))
                    finite = false;

            ++blockCount;

            // About the pace of 512 samples at 48 kHz; the test measures nothing by it.
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running{ true }, finite{ true };
    std::atomic<juce::int64> blockCount{ 0 };
    std::thread thread;
};
