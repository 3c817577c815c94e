#pragma once

#include "engine/Timeline.h"

/** `bars` bars of 4/4 at 120 BPM and 48 kHz from bar 1: one bar is 2 s, 96000 samples, and the
    timeline ends where bar `bars + 1` would start. No bar starts are recorded: bars are placed by
    tempo. */
Timeline steadyTimeline (juce::int32 bars);
