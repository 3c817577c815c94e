/*
 * Compares a restored session timeline with its original field by field, reporting each mismatch
 * through gtest, so a save-and-restore test names the field that differs.
 */
#pragma once

#include "engine/Timeline.h"

#include <gtest/gtest.h>

#include <cmath>

/** The restored timeline is the original one: every integer and every list entry exactly, the
    floating-point values (sample rate, beats and tempi) to `relativeTolerance` of their size (the
    saved text keeps about 16 significant digits), and the session's time and bar-event count. */
inline void expectSameTimeline (const SessionTimeline& restored, const SessionTimeline& original, double relativeTolerance = 1.0e-12)
{
    /* The allowed error scales with the original's size: at 1e-12 a 120 BPM tempo may be off by
       1.2e-10. When the original is 0, only an exact 0 passes. */
    const auto near = [relativeTolerance] (double a, double b)
    { return std::abs (a - b) <= relativeTolerance * std::abs (b); };

    EXPECT_PRED2 (near, restored.sampleRate, original.sampleRate);
    EXPECT_EQ (restored.totalSamples, original.totalSamples);
    EXPECT_EQ (restored.analysisStartSample, original.analysisStartSample);
    EXPECT_EQ (restored.analysisStartBar, original.analysisStartBar);
    EXPECT_EQ (restored.totalBars, original.totalBars);
    EXPECT_EQ (restored.recordedAtMs, original.recordedAtMs);
    EXPECT_EQ (restored.barEventCount, original.barEventCount);

    /* ASSERT_EQ returns from this helper on a size mismatch, before the loop indexes past the
       shorter list. The caller's test goes on. */
    ASSERT_EQ (restored.tempoChanges.size(), original.tempoChanges.size());

    for (size_t i = 0; i < original.tempoChanges.size(); ++i)
    {
        SCOPED_TRACE ("tempo change " + std::to_string (i));
        EXPECT_EQ (restored.tempoChanges[i].bar, original.tempoChanges[i].bar);
        EXPECT_PRED2 (near, restored.tempoChanges[i].beatInBar, original.tempoChanges[i].beatInBar);
        EXPECT_PRED2 (near, restored.tempoChanges[i].bpm, original.tempoChanges[i].bpm);
        EXPECT_PRED2 (near, restored.tempoChanges[i].announceBpm, original.tempoChanges[i].announceBpm);
    }

    ASSERT_EQ (restored.timeSigChanges.size(), original.timeSigChanges.size());

    for (size_t i = 0; i < original.timeSigChanges.size(); ++i)
    {
        EXPECT_EQ (restored.timeSigChanges[i].bar, original.timeSigChanges[i].bar);
        EXPECT_EQ (restored.timeSigChanges[i].num, original.timeSigChanges[i].num);
        EXPECT_EQ (restored.timeSigChanges[i].den, original.timeSigChanges[i].den);
    }

    /* The bar map is compared exactly, entry for entry, in stored order. */
    ASSERT_EQ (restored.barSampleMap.size(), original.barSampleMap.size());

    for (size_t i = 0; i < original.barSampleMap.size(); ++i)
    {
        EXPECT_EQ (restored.barSampleMap[i].bar, original.barSampleMap[i].bar);
        EXPECT_EQ (restored.barSampleMap[i].sample, original.barSampleMap[i].sample);
    }
}
