#pragma once

#include "editor/CuewrightAudioProcessorEditor.h"
#include "engine/CuewrightAudioProcessor.h"

/** The workflow states a person sees in the window, as the window's tests and snapshots set them up. */
enum class ShownState
{
    idle,
    recorded,
    generating,
    ready,
    error
};

/** "idle", "recorded", "generating", "ready", "error". */
juce::String shownStateName (ShownState state);

/** The state of that name; false when there is none. */
bool shownStateFromName (const juce::String& name, ShownState& state);

/** Puts the processor behind an open window into the state through the processor's public API, the
    way a session reaches it, but without waiting for a real generation:
    - idle: nothing stored;
    - recorded: a steady 4/4, 120 BPM timeline of `bars` bars stored, as after a MIDI import;
    - generating: recorded, then the processor's state Generating and the window's generating
      display begun, as the generate button does (no generation thread runs);
    - ready: the same timeline restored with a rendered cue track (one short tone per bar) in the
      session's cue slot, loaded into the thumbnail and the playback buffer;
    - error: recorded, then a failed generation's state and message.
    Message thread. Returns false when the cue track of `ready` could not be written or loaded. */
bool putWindowInState (CuewrightAudioProcessor& processor, CuewrightAudioProcessorEditor& editor, ShownState state, juce::int32 bars = 16);
