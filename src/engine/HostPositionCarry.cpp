/*
 * Remembers the last block's position and length so that a block without a position gets the
 * previous one moved on by that length. Every call, reported or carried, replaces what is
 * remembered, so carrying goes on block after block until the host reports again or the remembered
 * position is not playing.
 */
#include "engine/HostPositionCarry.h"

#include <cmath>

std::optional<HostPositionCarry::Position> HostPositionCarry::positionFor (const juce::Optional<Position>& reported,
                                                                          int numSamples, double sampleRate) noexcept
{
    if (reported.hasValue())
    {
        previous = *reported;
        previousLength = numSamples;
        return previous;
    }

    if (! previous.has_value() || ! previous->getIsPlaying())
        return std::nullopt;

    auto next = *previous;
    const auto length = previousLength;

    if (const auto samples = next.getTimeInSamples(); samples.hasValue())
        next.setTimeInSamples (*samples + length);

    if (sampleRate > 0.0 && std::isfinite (sampleRate))
    {
        // 512 samples at 48000 Hz and 120 bpm move the ppq on by 512 / 48000 × 2 ≈ 0.0213.
        const auto seconds = length / sampleRate;

        if (const auto time = next.getTimeInSeconds(); time.hasValue())
            next.setTimeInSeconds (*time + seconds);

        if (const auto ppq = next.getPpqPosition(); ppq.hasValue())
            if (const auto bpm = next.getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
                next.setPpqPosition (*ppq + seconds * *bpm / 60.0);
    }

    previous = next;
    previousLength = numSamples;
    return next;
}

void HostPositionCarry::reset() noexcept
{
    previous.reset();
    previousLength = 0;
}
