#pragma once

#include "engine/CueSettings.h"
#include "engine/WorkflowState.h"

/** What the views poll: the workflow state with its message, the settings and the figures of the
    stored timeline and rendered cue track. Copied out under the processor's status lock. */
struct ProcessorStatus
{
    WorkflowState state = WorkflowState::Idle;
    CueSettings settings;
    bool hasTimeline = false;
    /** The stored timeline's SessionTimeline::summaryText, made only for a feedback report's copy
        (it lists every change, and a long timeline's takes longer than the message thread may be
        held); empty in the published status. */
    juce::String timelineSummary;
    juce::String stateMessage;
    juce::int32 barEventCount = 0;
    juce::int32 tempoChangeCount = 0;    ///< tempo changes after the first
    juce::int32 timeSigChangeCount = 0;  ///< time-signature changes after the first
    juce::int32 analysisStartBar = 1;
    juce::int32 totalBars = 0;
    juce::int32 cueCount = 0;
    juce::int64 totalSamples = 0;
    double sampleRate = 44100.0;
    juce::String outputWavPath;          ///< full path of the rendered cue WAV; empty when none
    bool hasCueAudio = false;
    bool cueAudioLoading = false;
    /** The thumbnail holds the published track's complete waveform: after a generation that is
        as soon as the state is Ready, while the playback buffer may still be loading. */
    bool cueWaveformReady = false;
    juce::int32 revision = 0;            ///< bumped when the rendered-cue fields change
    bool previewMuted = false;
};
