/*
 * Builds a steady 4/4, 120 BPM, 48 kHz timeline in which each bar is 96000 samples long.
 */
#include "harness/SteadyTimeline.h"

Timeline steadyTimeline (juce::int32 bars)
{
    Timeline timeline;
    timeline.sampleRate = 48000.0;
    timeline.totalBars = bars;
    timeline.totalSamples = 96000LL * bars;
    timeline.tempoChanges = { { 1, 1.0, 120.0, 0.0 } };
    timeline.timeSigChanges = { { 1, 4, 4 } };
    return timeline;
}
