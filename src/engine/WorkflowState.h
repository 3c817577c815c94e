#pragma once

#include <juce_core/juce_core.h>

/** Where the session stands. No operation enters RecordingArmed: while the recorder is armed the
    state stays Idle. */
enum class WorkflowState : juce::int32
{
    Idle = 0,             ///< no timeline
    RecordingArmed = 1,   ///< reserved
    RecordingActive = 2,  ///< a record pass is capturing
    Recorded = 3,         ///< a timeline exists, no rendered cue track
    Generating = 4,       ///< the generation thread is building and rendering cues
    Ready = 5,            ///< the rendered cue WAV exists
    Error = 6             ///< the last generation, pass or request failed; the message says why
};

/** The state's name for logs and reports ("Idle", ... "Error"); "Unknown" for any other value. */
juce::String workflowStateName (WorkflowState state);
