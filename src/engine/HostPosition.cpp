/*
 * Turns the host's play-head position into values the engine can use: missing, non-finite or
 * out-of-range fields become empty, and a position is put on the sample axis from its time in
 * samples or else from seconds × rate. secondsToSample keeps that conversion inside the int64
 * range, and isLateInFirstBar weighs the bar fields against a sample position to spot playback
 * that began late in the first bar.
 */
#include "engine/HostPosition.h"

#include <cmath>
#include <limits>

namespace
{
    // Drops NaN and infinity along with an absent value, so no later sum or product meets them.
    std::optional<double> finite (const juce::Optional<double>& value)
    {
        if (value.hasValue() && std::isfinite (*value))
            return *value;

        return std::nullopt;
    }

    /** Seconds × rate as a sample, when that fits the sample axis. */
    std::optional<juce::int64> secondsToSample (double seconds, double sampleRate)
    {
        if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate) || ! std::isfinite (seconds))
            return std::nullopt;

        const auto samples = seconds * sampleRate;
        // 9.0e18 lies just below the int64 maximum of about 9.22e18, so any value that passes
        // rounds into range.
        constexpr auto limit = 9.0e18; // inside int64, so llround is defined

        // Written as a negated < so that an infinite product (a huge but finite seconds times a
        // huge rate) is refused too.
        if (! (std::abs (samples) < limit))
            return std::nullopt;

        // Rounds to the nearest sample: 1.5 s at 48000 Hz gives 72000.
        return (juce::int64) std::llround (samples);
    }
} // namespace

HostPositionFields HostPositionFields::read (const juce::AudioPlayHead::PositionInfo& position)
{
    HostPositionFields fields;
    fields.playing = position.getIsPlaying();

    if (const auto samples = position.getTimeInSamples(); samples.hasValue())
        fields.timeInSamples = *samples;

    fields.timeInSeconds = finite (position.getTimeInSeconds());
    fields.ppq = finite (position.getPpqPosition());
    fields.barStartPpq = finite (position.getPpqPositionOfLastBarStart());

    // The bar count is kept as given, even zero or negative; isLateInFirstBar treats any count up
    // to 1 as the first bar.
    if (const auto count = position.getBarCount(); count.hasValue())
        fields.barCount = *count;

    if (const auto bpm = finite (position.getBpm()); bpm.has_value() && *bpm > 0.0)
        fields.bpm = bpm;

    if (const auto signature = position.getTimeSignature(); signature.hasValue()
                                                            && signature->numerator >= 1
                                                            && signature->denominator >= 1)
        fields.signature = BarSignature { signature->numerator, signature->denominator };

    return fields;
}

double barQuarters (juce::int32 num, juce::int32 den) noexcept
{
    if (num >= 1 && den >= 1)
        return num * 4.0 / den;

    return 4.0;
}

bool hasHostSamplePosition (const juce::AudioPlayHead::PositionInfo& position, double sampleRate)
{
    if (position.getTimeInSamples().hasValue())
        return true;

    const auto seconds = position.getTimeInSeconds();
    return seconds.hasValue() && secondsToSample (*seconds, sampleRate).has_value();
}

juce::int64 hostSamplePosition (const juce::AudioPlayHead::PositionInfo& position, double sampleRate)
{
    if (const auto samples = position.getTimeInSamples(); samples.hasValue())
        return *samples;

    if (const auto seconds = position.getTimeInSeconds(); seconds.hasValue())
        if (const auto sample = secondsToSample (*seconds, sampleRate))
            return *sample;

    return 0;
}

bool isLateInFirstBar (const juce::AudioPlayHead::PositionInfo& position, juce::int64 samplePosition, double sampleRate)
{
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return false;

    const auto fields = HostPositionFields::read (position);
    bool inFirstBar = false;

    // A bar count, when given, decides on its own; the bar-start position is consulted only
    // without one.
    if (fields.barCount.has_value())
        inFirstBar = *fields.barCount <= 1;
    else if (fields.barStartPpq.has_value())
        inFirstBar = *fields.barStartPpq < 4.0;

    if (! inFirstBar)
        return false;

    // The rate is truncated to whole samples: at 44100.0 Hz a sample position of 44101 in the
    // first bar counts as late, 44100 does not.
    const auto oneSecond = sampleRate >= 9.0e18 ? std::numeric_limits<juce::int64>::max()
                                                : (juce::int64) sampleRate;
    return samplePosition > oneSecond;
}
