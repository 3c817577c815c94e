#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What a cue announces. The value is also the cue's priority: among cues at the same sample and
    bar, the bar number is spoken first, then the time-signature preview, then the tempo preview. */
enum class CueKind : juce::int32
{
    bar = 0,
    timeSignaturePreview = 1,
    tempoPreview = 2
};

/** One planned cue: what is spoken at the first beat of a bar. A plain value. */
struct Cue
{
    juce::int32 bar = 1;              ///< 1-based bar at whose first beat the cue is spoken
    juce::int32 beat = 1;             ///< always 1
    juce::int64 samplePosition = 0;   ///< Timeline::sampleForBarBeat (bar, 1.0), in samples
    juce::String spokenText;          ///< the words (shown in the cue text preview)
    juce::String displayText;         ///< bar: the display number; signature: "num/den"; tempo: the word
    CueKind kind = CueKind::bar;
    juce::int32 priority = 0;         ///< equal to kind
    juce::StringArray speechKeys;     ///< speech atom keys in speaking order
    bool enabled = true;              ///< false: kept in the list but muted (its atoms stay silent)
};

/** Cues ordered by cueOrderLess. */
using CueList = std::vector<Cue>;

/** Ascending sample position, then ascending bar, then ascending priority. */
inline bool cueOrderLess (const Cue& a, const Cue& b) noexcept
{
    if (a.samplePosition != b.samplePosition)
        return a.samplePosition < b.samplePosition;

    if (a.bar != b.bar)
        return a.bar < b.bar;

    return a.priority < b.priority;
}
