#pragma once

#include "engine/BarCounter.h"
#include "engine/HostKind.h"
#include "engine/Timeline.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// How a host position maps onto the stored timeline during playback, and which bar the transport
// display shows, per host kind. Every function here runs on the audio thread: no allocation, no
// locks. A timeline argument of nullptr means "no valid timeline".

using HostPosition = juce::AudioPlayHead::PositionInfo;

/** Where a host sample reads the cue track. A record pass that started after the project start
    keeps its bars from `analysisStartSample` on; a map that already covers bars before bar 1 (an
    import) is read unchanged. Logic and every other host use the same rule. */
juce::int64 timelineSampleLogic (juce::int64 hostSample, const Timeline& timeline) noexcept;
juce::int64 timelineSampleCubase (juce::int64 hostSample, const Timeline& timeline) noexcept;

/** The position with its bar count counted from 1, as the rules here read it (Pro Tools counts the
    first bar as 1). JUCE's LV2 wrapper passes LV2's time:bar through, which counts the first bar
    as 0: give `countsFromZero` true for such a host. */
HostPosition withBarCountFromOne (HostPosition position, bool countsFromZero) noexcept;

/** The host's 0- or 1-based bar count as a 1-based bar. */
juce::int32 hostBarOneBased (juce::int64 barCount) noexcept;

bool isInFirstBar (const HostPosition& position) noexcept;
bool isBeforeBarOne (const HostPosition& position) noexcept;

/** The host stands on (within a few hundredths of a beat of) the first beat of bar 1. */
bool isAtBarOneDownbeat (const HostPosition& position) noexcept;

/** The host claims the downbeat of bar 1 while the timeline position is more than one second past
    it: the two disagree and nothing should play. */
bool isPlaybackMismatchAtBarOne (const HostPosition& position, juce::int64 timelineSample,
                                 const Timeline& timeline, double sampleRate) noexcept;

/** Whether the cue track may sound at this position (the playback gate of the host's engine). */
bool isCuePlaybackAllowed (HostKind kind, const HostPosition& position, juce::int64 hostSample,
                           const Timeline* timeline, double sampleRate) noexcept;

/** The project bar (1-based) to show for this position, by the host kind's resolver. */
std::optional<juce::int32> resolveHostBar (HostKind kind, const HostPosition& position, const Timeline* timeline,
                                           juce::int64 hostSample, bool sampleKnown, BarCounter& counter) noexcept;
std::optional<juce::int32> resolveHostBarCubase (const HostPosition& position, const Timeline* timeline,
                                                 juce::int64 hostSample, bool sampleKnown, BarCounter& counter) noexcept;
std::optional<juce::int32> resolveHostBarProTools (const HostPosition& position, const Timeline* timeline,
                                                   juce::int64 hostSample, bool sampleKnown, BarCounter& counter) noexcept;
std::optional<juce::int32> resolveHostBarLogic (const HostPosition& position, const Timeline* timeline,
                                                juce::int64 hostSample, bool sampleKnown, BarCounter& counter) noexcept;

/** The stopped transport stands at the very start of the project (sample 0 to 2048, first bar). */
bool isAtProjectStart (const HostPosition& position, juce::int64 sample, bool sampleKnown) noexcept;
