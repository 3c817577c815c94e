#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** Helpers that read the host's play-head position for the recorder, the bar counter and the
    playback mapping. Plain functions of their arguments: safe on any thread, no allocation. */

/** A time signature n/d with both parts at least 1. */
struct BarSignature
{
    juce::int32 num = 4;
    juce::int32 den = 4;
};

/** The fields of a play-head position that are present and usable. Hosts leave out any field, and
    a field that holds a non-finite number, a tempo that is not positive or a signature with a part
    below 1 is treated as left out: none of them can place a bar. */
struct HostPositionFields
{
    bool playing = false;
    std::optional<juce::int64> timeInSamples;
    std::optional<double> timeInSeconds;
    std::optional<double> ppq;          ///< quarter notes from the project start
    std::optional<double> barStartPpq;  ///< quarter notes at the start of the current bar
    std::optional<juce::int64> barCount;
    std::optional<double> bpm;
    std::optional<BarSignature> signature;

    static HostPositionFields read (const juce::AudioPlayHead::PositionInfo& position);
};

/** The length of a bar of n/d in quarter notes: n × 4 / d, or 4.0 when either part is below 1. */
double barQuarters (juce::int32 num, juce::int32 den) noexcept;

/** True when the position places itself on the sample axis: it gives a time in samples, or a time
    in seconds together with a positive sample rate. */
bool hasHostSamplePosition (const juce::AudioPlayHead::PositionInfo& position, double sampleRate);

/** The host's position in samples: its time in samples when given; else, with a positive rate and
    a time in seconds, the seconds × rate rounded to the nearest sample; else 0. */
juce::int64 hostSamplePosition (const juce::AudioPlayHead::PositionInfo& position, double sampleRate);

/** True when the host is still in the project's first bar (its bar count is at most 1; without a
    bar count, its bar-start position is below 4 quarter notes) but more than one second of samples
    (`samplePosition` > the rate truncated to an integer) has passed: playback began too late in the
    first bar to be recorded. False when the rate is not positive or neither field is given. */
bool isLateInFirstBar (const juce::AudioPlayHead::PositionInfo& position, juce::int64 samplePosition, double sampleRate);
