#pragma once

#include "engine/Timeline.h"

#include <limits>

/** What one cue track can hold. The renderer mixes with 32-bit sample positions and lengths, so a
    track ends before 2^31 samples (about 13.5 hours at 44.1 kHz, 12.4 at 48 kHz). The MIDI import
    refuses a longer timeline with the same bound, so that every timeline it hands over can be
    rendered. Any thread. */
struct CueTrackLimits
{
    /** The longest track, in samples at the timeline's sample rate. */
    static constexpr juce::int64 maximumSamples = std::numeric_limits<juce::int32>::max();

    /** A positive sample rate and 1 to maximumSamples samples. */
    static bool fits (const Timeline& timeline) noexcept
    {
        return timeline.sampleRate > 0.0 && timeline.totalSamples >= 1 && timeline.totalSamples <= maximumSamples;
    }
};
