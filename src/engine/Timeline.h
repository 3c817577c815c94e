#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A tempo change: from beat `beatInBar` (quarter notes counted from 1.0) of bar `bar` on, the tempo
    is `bpm` quarter notes per minute. `announceBpm` is what a spoken tempo preview says (0: none). */
struct TempoChange
{
    juce::int32 bar = 1;
    double beatInBar = 1.0;
    double bpm = 120.0;
    double announceBpm = 0.0;
};

/** A time signature that starts on `bar`; `den` is a power of two as the host or file gave it. */
struct TimeSigChange
{
    juce::int32 bar = 1;
    juce::int32 num = 4;
    juce::int32 den = 4;
};

/** The first sample of a bar on the timeline. Bars before bar 1 (count-in bars) carry 0 and
    negative numbers. */
struct BarSample
{
    juce::int32 bar = 1;
    juce::int64 sample = 0;
};

/** What the plug-in knows about a project's bar grid: where every bar starts (in samples at
    `sampleRate`), the tempo changes and the time-signature changes, each list ascending by bar.
    A plain value: copies copy the lists. */
struct Timeline
{
    double sampleRate = 44100.0;
    juce::int64 totalSamples = 0;
    juce::int64 analysisStartSample = 0;
    juce::int32 analysisStartBar = 1;
    juce::int32 totalBars = 0; ///< number of the last bar (1-based)
    std::vector<TempoChange> tempoChanges;
    std::vector<TimeSigChange> timeSigChanges;
    std::vector<BarSample> barSampleMap;

    /** Has bars, samples and a positive sample rate. The one test every user of a timeline applies. */
    bool isValid() const noexcept { return totalBars > 0 && totalSamples > 0 && sampleRate > 0.0; }

    /** The per-bar table (in Chinese whatever the interface language). */
    juce::String tableText() const;
};

/** The timeline the processor keeps for the session, with when and from how many bar events it
    was made. */
struct SessionTimeline : Timeline
{
    juce::int64 recordedAtMs = 0;  ///< milliseconds since 1970 UTC; 0 = unknown
    juce::int32 barEventCount = 0;

    /** The recording summary (in Chinese whatever the interface language); empty when invalid. */
    juce::String summaryText() const;
};

/** The timeline as a JSON object ("version" 1). */
juce::var writeTimelineJson (const SessionTimeline& timeline);

/** Reads the JSON form back; `ok` tells whether the result is a valid timeline. */
SessionTimeline readTimelineJson (const juce::var& json, bool& ok);

/** 120.004 gives "120", 97.46 gives "97.5". */
juce::String formatBpm (double bpm);

/** 6 and 8 give "6/8". */
juce::String formatTimeSignature (juce::int32 num, juce::int32 den);
