#pragma once

#include <juce_core/juce_core.h>

#include <utility>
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

/** A stretch of bars with one tempo and one time signature (see Timeline::tempoSegments). */
struct TempoSegment
{
    juce::int32 startBar = 1;  ///< first bar (1-based)
    juce::int32 endBar = 1;    ///< last bar, inclusive
    double bpm = 120.0;        ///< quarter notes per minute
    juce::int32 num = 4;
    juce::int32 den = 4;
    double startSeconds = 0.0; ///< time of the first beat of startBar, in seconds from the start of bar 1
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

    /** Whether a timeline that came from outside (a restored state) is one the record pass or the
        MIDI import could have made, so that every later step costs time in step with its size:
        - valid, with the bar map ascending by bar (no bar twice, none past totalBars) and by
          sample, and the tempo and signature changes in bar order within the timeline's bars;
        - at most one signature change per bar, and at most maximumTempoChangesPerBar tempo
          changes per bar (a file's tempo ramp may hold several in one bar);
        - a length that ends at most one bar after the last bar's start, that bar taken at the
          slowest tempo and the longest signature the timeline holds (tempos below 1 BPM count as
          1 BPM, signatures beyond 1020 quarter notes as 1020), plus one second for the host's
          last audio block.
        - a sample rate a host can run (isUsableSampleRate).
        The bar count itself is the caller's to bound. */
    bool isConsistent() const;

    static constexpr int maximumTempoChangesPerBar = 64;

    /** The bars the timeline spans, counted as isConsistent counts them: from the earliest of bar
        1, analysisStartBar and the bar map's first bar (count-in bars included) to totalBars. */
    juce::int64 spannedBars() const noexcept;

    /** The rates hosts and audio interfaces run at lie between these: 8 kHz is the lowest any of
        them offers (speech and telephone rates), 768 kHz the highest (sixteen times 48 kHz). A
        timeline at a rate outside them was not made by a host, and positions at such a rate
        (1e300 samples a second) are no positions at all. */
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 768000.0;

    /** Finite and between lowestSampleRate and highestSampleRate, both included. */
    static bool isUsableSampleRate (double rate) noexcept { return rate >= lowestSampleRate && rate <= highestSampleRate; }

    //==============================================================================
    // Queries shared by the cue planner, the cue renderer and cue playback. Bars are 1-based,
    // beats count quarter-note-sized units of the bar's signature from 1.0, samples are at
    // `sampleRate`. The lists are taken to be in ascending bar order.
    //
    // Thread rule: every query may run on any thread; only sampleForBarBeat is meant for the
    // audio thread, and only on a timeline whose queries are prepared (see prepareQueries).

    /** (bpm, announceBpm) in force at the first beat of `bar`: (120, 0) without tempo changes. */
    std::pair<double, double> tempoAtBar (juce::int32 bar) const;

    /** (num, den) in force on `bar`: 4/4 without signature changes or before the first one. */
    std::pair<juce::int32, juce::int32> timeSignatureAtBar (juce::int32 bar) const;

    /** The tempo (bpm) in force just before `change`, an element of tempoChanges: the last change
        listed before it that lies earlier in time, else the first change's tempo; 120 without
        tempo changes. For a value that is not an element of the list every change is looked at. */
    double tempoBefore (const TempoChange& change) const;

    /** The first bar the cue planner announces (1-based, at least 1). */
    juce::int32 firstCueBar() const;

    /** The bars cut into stretches of one tempo and one signature, from bar 1 to totalBars. */
    std::vector<TempoSegment> tempoSegments() const;

    /** The sample position of beat `beat` (1.0 = the first beat) of `bar`. A recorded bar start is
        used when the bar has one (beats then held inside the bar); otherwise the position follows
        from the tempo segments, where a beat past the bar's end lies in the following bars.
        Does not allocate once the queries are prepared; unprepared, it builds the tempo segments
        on each call, so the audio thread must only see prepared timelines. */
    juce::int64 sampleForBarBeat (juce::int32 bar, double beat) const;

    /** The sample at which the cue window of `bar` ends: the next bar's start (totalSamples for the
        last bar), or earlier at a tempo change of 8 BPM or more inside the bar; at least the bar's
        start + 1. 0 for an invalid timeline or a bar below 1. */
    juce::int64 cueWindowEnd (juce::int32 bar) const;

    /** Precomputes the tempo segments and a bar-start index, so that the queries above answer
        without walking the lists and sampleForBarBeat never allocates. The results are the same
        as without preparation. Call it again after changing the lists or totalBars: preparation
        describes the timeline as it was (a change in a list's length or in totalBars is noticed
        and turns the preparation off). Not on the audio thread. */
    void prepareQueries();

    /** True when prepareQueries ran and still matches the lists' lengths and totalBars. */
    bool hasPreparedQueries() const noexcept;

    /** Cached answers built by prepareQueries; not part of the timeline's value (never saved). */
    struct PreparedQueries
    {
        struct BarStart
        {
            juce::int32 bar = 1;
            juce::int64 firstSample = 0; ///< sample of the bar's first entry in barSampleMap
            juce::int64 nextSample = 0;  ///< smallest sample of the later bars' entries; int64 max when none
        };

        bool ready = false;
        bool tempoChangesOrdered = false;
        bool timeSigChangesOrdered = false;
        bool barSamplesAscending = false; ///< barSampleMap's samples never decrease
        size_t tempoChangeCount = 0;
        size_t timeSigChangeCount = 0;
        size_t barSampleCount = 0;
        juce::int32 totalBars = 0;
        std::vector<TempoSegment> segments;
        std::vector<BarStart> barStarts; ///< one per distinct bar of barSampleMap, ascending
    };

    PreparedQueries preparedQueries;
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

/** Reads the JSON form back; `ok` tells whether the result is a valid timeline. Missing keys read
    as 0, and so does a sample rate that is not a JSON number. */
SessionTimeline readTimelineJson (const juce::var& json, bool& ok);

/** 120.004 gives "120", 97.46 gives "97.5". */
juce::String formatBpm (double bpm);

/** 6 and 8 give "6/8". */
juce::String formatTimeSignature (juce::int32 num, juce::int32 den);
