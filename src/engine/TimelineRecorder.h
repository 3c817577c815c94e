#pragma once

#include "engine/HostKind.h"

#include <vector>

/** A bar start captured during a record pass, on the host's sample axis. */
struct BarBoundary
{
    juce::int64 sample = 0;
    double barStartPpq = 0.0;
    double bpm = 120.0;
    juce::int32 num = 4;
    juce::int32 den = 4;
};

struct TempoEvent
{
    juce::int64 sample = 0;
    double bpm = 120.0;
};

struct TimeSigEvent
{
    juce::int64 sample = 0;
    juce::int32 num = 4;
    juce::int32 den = 4;
};

/** Captures the bar grid while the host plays a record pass. Every access happens under the
    processor's record-pass lock. */
class TimelineRecorder
{
public:
    /** Back to the idle state; the engine kind is kept. */
    void reset();

    HostKind engineKind = HostKind::generic;
    bool recording = false;
    bool wasPlaying = false;
    bool passEnded = false;
    bool tempoSeen = false;
    juce::int64 startSample = 0;
    juce::int64 maxSample = 0;
    double sampleRate = 0.0;
    juce::uint32 startTimeMs = 0;
    juce::uint32 stopTimeMs = 0;
    juce::int32 polls = 0;
    double lastBarStartPpq = -1.0;
    double lastTempo = 0.0;
    double startBpm = 120.0;
    juce::int32 startNum = 4;
    juce::int32 startDen = 4;
    std::vector<BarBoundary> boundaries;
    std::vector<TempoEvent> tempoEvents;
    std::vector<TimeSigEvent> timeSigEvents;
};
