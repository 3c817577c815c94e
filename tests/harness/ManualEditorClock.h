#pragma once

#include "harness/EditorTestAccess.h"

#include <functional>
#include <utility>
#include <vector>

/** The window's display clock in the test's hands: its time moves only when the test moves it, and
    the delayed calls the window asks for (the end of the busy overlay) wait until the test runs
    them. Message thread. */
struct ManualEditorClock
{
    juce::uint32 now = 100000;
    std::vector<std::pair<juce::uint32, std::function<void()>>> delayed; ///< due time, call

    void install (CuewrightAudioProcessorEditor& editor)
    {
        auto& clock = EditorTestAccess::displayClock (editor);
        clock.now = [this]
        { return now; };
        clock.callAfterDelay = [this] (int delayMs, std::function<void()> call)
        { delayed.emplace_back (now + (juce::uint32) delayMs, std::move (call)); };
    }

    /** Moves the time on and runs the delayed calls that are due by then, in the order asked. */
    void advance (juce::uint32 milliseconds)
    {
        now += milliseconds;
        auto calls = std::move (delayed);
        delayed.clear();

        for (auto& [due, call] : calls)
        {
            if ((juce::int32) (now - due) >= 0)
                call();
            else
                delayed.emplace_back (due, std::move (call));
        }
    }
};
