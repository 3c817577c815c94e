#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

/** One track chunk of a Standard MIDI File, written byte by byte for test fixtures and benchmarks.

    Events are placed at absolute ticks (never going backwards); the delta times are worked out.
    A gap longer than one delta can hold (2^28 - 1 ticks) is bridged with empty text events.
    The bytes of an event go in as given, so running status (leaving out a repeated status byte)
    and broken events can be written on purpose.
*/
class SmfTrack
{
public:
    /** An event with its bytes as they stand in the file. */
    SmfTrack& event (juce::int64 tick, const std::vector<std::uint8_t>& bytes);

    /** A meta event: 0xff, the type, the length of `data` as a variable-length number, the data. */
    SmfTrack& meta (juce::int64 tick, std::uint8_t type, const std::vector<std::uint8_t>& data);

    SmfTrack& tempo (juce::int64 tick, std::uint32_t microsecondsPerQuarter);
    SmfTrack& tempoBpm (juce::int64 tick, double bpm);

    /** Numerator and the power of two of the denominator, as the file stores them. */
    SmfTrack& timeSignature (juce::int64 tick, std::uint8_t numerator, std::uint8_t denominatorPower);

    SmfTrack& marker (juce::int64 tick, const std::string& text);
    SmfTrack& noteOn (juce::int64 tick, std::uint8_t note, std::uint8_t channel = 0);
    SmfTrack& noteOff (juce::int64 tick, std::uint8_t note, std::uint8_t channel = 0);
    SmfTrack& endOfTrack (juce::int64 tick);

    /** Bytes appended as they are, without a delta time. */
    SmfTrack& raw (const std::vector<std::uint8_t>& bytes);

    const std::vector<std::uint8_t>& body() const noexcept { return bytes; }
    juce::int64 lastTick() const noexcept { return tick; }

    static void writeVariableLength (std::vector<std::uint8_t>& out, std::uint32_t value);

private:
    void delta (juce::int64 at);

    std::vector<std::uint8_t> bytes;
    juce::int64 tick = 0;
};

/** "MThd" with length 6, the format, the number of tracks and the division (ticks per quarter note,
    or an SMPTE code with the top bit set), then one "MTrk" chunk per track. */
std::vector<std::uint8_t> makeStandardMidiFile (std::uint16_t format, std::uint16_t division, const std::vector<SmfTrack>& tracks);

/** A format 1 file in 4/4 at 120 BPM (480 ticks a quarter note) with one note held from the start
    to the end of bar `bars`: the plainest song a user drops. */
std::vector<std::uint8_t> steadyFourFourFile (int bars);

/** The bytes as a file in a temporary folder, deleted with the object. */
class TemporaryMidiFile
{
public:
    explicit TemporaryMidiFile (const std::vector<std::uint8_t>& bytes);

    juce::File file() const { return temporary.getFile(); }
    juce::String path() const { return temporary.getFile().getFullPathName(); }

private:
    juce::TemporaryFile temporary { ".mid" };
};
