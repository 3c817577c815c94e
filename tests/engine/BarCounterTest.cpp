/*
 * Tests the bar counter that turns host play-head positions into a bar number, and the helpers
 * that judge lateness in the first bar and find the host's sample position. `at` builds a playing
 * position, and `barAfter` feeds it to a counter and keeps only the bar number. The counter keeps
 * state between updates, so each test feeds positions in playing order. Every expected reading
 * depends on the updates before it.
 */
#include "engine/BarCounter.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    using Position = juce::AudioPlayHead::PositionInfo;

    // Builds a playing position with a 4/4 default signature. The bar count is set only when one
    // is given, so leaving it out exercises the counter's own counting.
    Position at (double ppq, double barStartPpq, std::optional<juce::int64> barCount = std::nullopt, int num = 4, int den = 4)
    {
        Position position;
        position.setIsPlaying (true);
        position.setPpqPosition (ppq);
        position.setPpqPositionOfLastBarStart (barStartPpq);
        position.setTimeSignature (juce::AudioPlayHead::TimeSignature { num, den });

        if (barCount.has_value())
            position.setBarCount (*barCount);

        return position;
    }

    // Reduces a reading to its bar number, or to nullopt when the counter gives no reading.
    std::optional<juce::int32> barAfter (BarCounter& counter, const Position& position)
    {
        const auto reading = counter.update (position);
        return reading.has_value() ? std::optional<juce::int32> (reading->bar) : std::nullopt;
    }
} // namespace

// With no host count, a bar start counts only when the first position that reports it lies close
// to it. Starts met 0.0, 0.02 and 0.05 quarters in count one bar each. The start at 12.0, first
// met at 12.15, is 0.15 in and does not count, so the start at 16.0 makes bar 3 rather than 4.
TEST (BarCounter, without_a_host_bar_count_each_bar_start_met_near_its_beginning_counts_one_bar_on)
{
    BarCounter counter;
    EXPECT_EQ (barAfter (counter, at (0.0, 0.0)), std::nullopt);   // no bar start passed yet
    EXPECT_EQ (barAfter (counter, at (2.0, 0.0)), std::nullopt);
    EXPECT_EQ (barAfter (counter, at (4.0, 4.0)), 1);
    EXPECT_EQ (barAfter (counter, at (4.05, 4.0)), 1);             // still near the same start
    EXPECT_EQ (barAfter (counter, at (6.0, 4.0)), 1);
    EXPECT_EQ (barAfter (counter, at (8.02, 8.0)), 2);
    EXPECT_EQ (barAfter (counter, at (10.0, 8.0)), 2);
    EXPECT_EQ (barAfter (counter, at (12.15, 12.0)), 2);           // met too late to count
    EXPECT_EQ (barAfter (counter, at (14.0, 12.0)), 2);
    EXPECT_EQ (barAfter (counter, at (16.05, 16.0)), 3);
}

// A host count of 0 reads as bar 1, and a position exactly on its bar start is near it. A count of
// 5 is taken as bar 5.
TEST (BarCounter, follows_the_host_bar_count_and_reads_a_count_of_zero_as_bar_one)
{
    BarCounter counter;
    const auto first = counter.update (at (0.0, 0.0, 0));
    ASSERT_TRUE (first.has_value());
    EXPECT_EQ (first->bar, 1);
    EXPECT_TRUE (first->nearBarStart);

    EXPECT_EQ (barAfter (counter, at (22.0, 20.0, 5)), 5);
}

// The jump is measured from the previous position, not the furthest one. Going from 4.5 to 4.3 is
// 0.2 back and stays under the limit of 0.25. Going from 4.3 to 4.0 is 0.3 back and passes it.
TEST (BarCounter, a_jump_back_of_more_than_a_quarter_of_a_quarter_note_starts_afresh)
{
    BarCounter counter;
    barAfter (counter, at (0.0, 0.0));
    barAfter (counter, at (2.0, 0.0));
    ASSERT_EQ (barAfter (counter, at (4.0, 4.0)), 1);
    ASSERT_EQ (barAfter (counter, at (4.5, 4.0)), 1);

    EXPECT_EQ (barAfter (counter, at (4.3, 4.0)), 1);              // 0.2 back: kept
    EXPECT_EQ (barAfter (counter, at (4.0, 4.0)), std::nullopt);   // 0.3 back: reset
}

// A bar count alone is not enough: a missing signature or a NaN bar start gives no reading, and
// hasBar stays false. A 6/8 bar is 6 eighths of half a quarter each, so 3.0 quarters.
TEST (BarCounter, gives_no_reading_without_position_bar_start_or_signature)
{
    BarCounter counter;
    Position noSignature;
    noSignature.setPpqPosition (0.0);
    noSignature.setPpqPositionOfLastBarStart (0.0);
    noSignature.setBarCount (3);

    EXPECT_FALSE (counter.update (noSignature).has_value());
    EXPECT_FALSE (counter.update (at (0.0, std::numeric_limits<double>::quiet_NaN(), 3)).has_value());
    EXPECT_FALSE (counter.hasBar);

    const auto sixEight = counter.update (at (0.0, 0.0, 3, 6, 8));
    ASSERT_TRUE (sixEight.has_value());
    EXPECT_EQ (sixEight->barLengthQuarters, 3.0);
}

// One second at 44100 Hz is 44100 samples, so 44101 is late and 44100 is not. The first bar is
// known by a host count of 1 or by a bar start below 4.0. With neither field, or with a rate of 0,
// the answer is never late.
TEST (HostPosition, late_in_the_first_bar_means_more_than_a_second_into_it)
{
    struct Case { const char* what; std::optional<juce::int64> barCount; std::optional<double> barStart; juce::int64 sample; double rate; bool late; };

    for (const auto& c : { Case { "bar count 1, one sample past a second", 1, std::nullopt, 44101, 44100.0, true },
                           Case { "bar count 1, exactly a second", 1, std::nullopt, 44100, 44100.0, false },
                           Case { "bar count 2", 2, std::nullopt, 50000, 44100.0, false },
                           Case { "bar start 3.9", std::nullopt, 3.9, 50000, 44100.0, true },
                           Case { "bar start 4.0", std::nullopt, 4.0, 50000, 44100.0, false },
                           Case { "neither field", std::nullopt, std::nullopt, 50000, 44100.0, false },
                           Case { "no rate", 1, std::nullopt, 50000, 0.0, false } })
    {
        Position position;

        if (c.barCount.has_value())
            position.setBarCount (*c.barCount);

        if (c.barStart.has_value())
            position.setPpqPositionOfLastBarStart (*c.barStart);

        EXPECT_EQ (isLateInFirstBar (position, c.sample, c.rate), c.late) << c.what;
    }
}

// A sample time wins over a seconds time. Seconds are scaled by the rate: 1.5 s at 48000 Hz is
// 72000. A rate of 0, an infinite time or no time at all gives false and 0.
TEST (HostPosition, the_sample_position_comes_from_samples_else_seconds)
{
    Position samples;
    samples.setTimeInSamples (1234);
    samples.setTimeInSeconds (99.0);
    EXPECT_TRUE (hasHostSamplePosition (samples, 48000.0));
    EXPECT_EQ (hostSamplePosition (samples, 48000.0), 1234);

    Position seconds;
    seconds.setTimeInSeconds (1.5);
    EXPECT_TRUE (hasHostSamplePosition (seconds, 48000.0));
    EXPECT_EQ (hostSamplePosition (seconds, 48000.0), 72000);
    EXPECT_FALSE (hasHostSamplePosition (seconds, 0.0));
    EXPECT_EQ (hostSamplePosition (seconds, 0.0), 0);

    Position broken;
    broken.setTimeInSeconds (std::numeric_limits<double>::infinity());
    EXPECT_FALSE (hasHostSamplePosition (broken, 48000.0));
    EXPECT_EQ (hostSamplePosition (broken, 48000.0), 0);

    EXPECT_FALSE (hasHostSamplePosition (Position(), 48000.0));
    EXPECT_EQ (hostSamplePosition (Position(), 48000.0), 0);
}
