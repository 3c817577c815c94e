#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** Gives a block that comes without a play position the position it must have.

    LV2 hosts send the play position only when it changes other than by playing on: by the LV2
    convention the plug-in carries it forward itself. JUCE 7's LV2 wrapper forgets it after every
    block, so such a block reaches the processor without a position, and its cue audio would be
    lost (Ardour does this after a locate). When the previous block was playing, the position is
    the previous one moved on by the previous block's length, at the same rate and without a seek,
    until the host gives a position again or reports that it stopped.

    Audio thread only (reset also before the audio thread runs): no allocation, no locks.
*/
class HostPositionCarry
{
public:
    using Position = juce::AudioPlayHead::PositionInfo;

    /** The position of a block of `numSamples` samples: the host's when it gave one (remembered
        for the next block); else the previous block's moved on by that block's length when the
        previous block was playing; else none. `sampleRate` converts the length into seconds and
        quarter notes. */
    std::optional<Position> positionFor (const juce::Optional<Position>& reported, int numSamples, double sampleRate) noexcept;

    /** Forgets the previous block (a new start of the audio engine). */
    void reset() noexcept;

private:
    std::optional<Position> previous;
    int previousLength = 0;
};
