#pragma once

#include <juce_core/juce_core.h>

#include <limits>
#include <vector>

/** A tempo read from a MIDI file, in force from `tick` (file ticks) on: seconds per quarter note
    (0.5 is 120 BPM). */
struct MidiTempoPoint
{
    juce::int64 tick = 0;
    double secondsPerQuarter = 0.5;
};

/** Turns file ticks into samples through a file's tempo map.

    The time up to a tick is the sum of the pieces from tick 0 on, each piece running from one tempo
    point to the next at the tempo in force at its start (120 BPM before the first point). The sums
    at every tempo point are added up once, in the same order, when the map is made, so a
    conversion is a search for its piece and gives the same value, to the last bit, as adding the
    pieces up each time.

    A plain value; any thread.
*/
class MidiTempoMap
{
public:
    /** What ticksToSamples gives when the position does not fit a 64-bit sample count. */
    static constexpr juce::int64 samplesOutOfRange = std::numeric_limits<juce::int64>::max();

    /** The tempo never falls below this many seconds per quarter note (a file's tempo of 0). */
    static constexpr double shortestQuarter = 1.0e-9;

    /** `sortedPoints` ascending by tick (stably sorted); `ppq` the file's ticks per quarter note;
        `sampleRate` in samples per second. */
    MidiTempoMap (std::vector<MidiTempoPoint> sortedPoints, juce::int64 ppq, double sampleRate);

    /** The tempo of the last point at or before `tick` (of points on one tick, the last); 0.5 s
        before the first point; never below shortestQuarter. */
    double secondsPerQuarterAtTick (juce::int64 tick) const;

    /** The sample position of a tick, rounded to the nearest sample: 0 for tick 0 and below or
        when the sample rate is not positive, samplesOutOfRange when it does not fit.

        For a run of ascending ticks pass the same `hint` (starting at 0) to every call: the search
        then steps on from where the last one ended, so the whole run costs time in step with its
        length instead of a binary search per tick. */
    juce::int64 ticksToSamples (juce::int64 tick, size_t* hint = nullptr) const;

private:
    struct Piece
    {
        juce::int64 startTick = 0;
        double ticksPerSecond = 0.0;
        double secondsAtStart = 0.0;
    };

    std::vector<MidiTempoPoint> points;
    std::vector<Piece> pieces; // ascending by startTick, the first at tick 0
    juce::int64 ticksPerQuarter = 0;
    double rate = 0.0;
};
