#pragma once

#include "engine/CuewrightAudioProcessor.h"

#include <memory>

/** Holds the processor's cue audio loads (started from now on) before they read the track, until
    released or 30 s have passed (so that a failing test never hangs): the "loading" state lasts
    as long as the test needs to look at it, as on a machine where filling the playback buffer
    takes seconds. Message thread. */
struct HeldCueAudioLoad
{
    explicit HeldCueAudioLoad (CuewrightAudioProcessor& p);
    ~HeldCueAudioLoad();

    /** Lets the held load (and every later one) go on. */
    void release();

    /** Runs the message loop (which starts a load asked for meanwhile) until a load job is held;
        false when none is within the time. */
    bool waitUntilHeld (int timeoutMs = 20000);

    CuewrightAudioProcessor& processor;
    std::shared_ptr<juce::WaitableEvent> gate = std::make_shared<juce::WaitableEvent> (true);
    std::shared_ptr<juce::WaitableEvent> reached = std::make_shared<juce::WaitableEvent> (true);
};
