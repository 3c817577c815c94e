#pragma once

#include "engine/CuewrightAudioProcessor.h"
#include "engine/Timeline.h"
#include "harness/SimulatedHost.h"

#include <vector>

/** A project's tempo and meter changes, given once and read two ways: as the host's transport
    (SimulatedTransport) and as the session timeline a MIDI import of the project would give, with
    every bar start where the transport puts it. */
struct ProjectMap
{
    struct Tempo
    {
        int bar = 1;       ///< 1-based; the tempo starts on the bar's first beat
        double bpm = 120.0;
    };

    std::vector<Tempo> tempos;
    std::vector<SimulatedTransport::MeterChange> meters;
    int bars = 16;         ///< the last bar (1-based); the timeline ends where bar `bars + 1` would start

    /** 16 bars: 120 BPM, 97.5 from bar 5, 140 from bar 9; 4/4, 3/4 from bar 7, 6/8 from bar 11,
        4/4 from bar 13. */
    static ProjectMap withChanges();

    SimulatedTransport transport (double sampleRate) const;
    SessionTimeline timeline (double sampleRate) const;
};

/** The position the transport gives at `sample`, with the bar count counted from 1: the count
    JUCE passes on from hosts that give one (Pro Tools), and what the processor makes of an LV2
    host's count from 0. (SimulatedTransport counts from 0, as LV2 does.) */
juce::AudioPlayHead::PositionInfo positionCountingFromOne (const SimulatedTransport& transport, juce::int64 sample,
                                                           bool playing = true, unsigned fields = HostFields::all);

/** Writes a mono WAV at `sampleRate` to the file of cue slot `slot` (its folder is created): 32-bit
    float, which keeps every sample exact, or 16-bit integer as the renderer writes. Returns the
    file, or a default File when it could not be written. */
juce::File writeCueTrack (juce::int32 slot, const juce::AudioBuffer<float>& track, double sampleRate, int bitsPerSample = 32);

/** Restores a session as a host restores a project: the timeline, the "render" settings given (an
    object; void keeps the processor's settings) and cue slot `slot`, whose WAV is then loaded in
    the background when it exists. Message thread. */
void restoreSession (CuewrightAudioProcessor& processor, const SessionTimeline& timeline, juce::int32 slot,
                     const juce::var& render = {});

/** Restores a session as a host restores a project: the timeline, the "render" settings given (an
    object; void keeps the processor's settings) and cue slot `slot`, whose WAV is loaded when it exists. Then runs the
    message loop until the cue audio is loaded; returns false when it was not within `timeoutMs`.
    Message thread. */
bool restoreSessionWithCueTrack (CuewrightAudioProcessor& processor, const SessionTimeline& timeline, juce::int32 slot,
                                 const juce::var& render = {}, int timeoutMs = 10000);

/** The processor's output (channel 0) for `blocks` blocks played from the project start by a host
    at `rate`, 120 BPM in 4/4. The simulated transport counts bars from 0, which the processor reads
    as a count-in, so the bar count is left out. */
juce::AudioBuffer<float> playFromProjectStart (CuewrightAudioProcessor& processor, double rate, int blocks, int blockSize = 512);
