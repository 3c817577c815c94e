/*
 * Builds Standard MIDI File bytes. SmfTrack turns absolute tick positions into delta times,
 * keeping the last tick written, so calls on one track must come in non-decreasing tick order.
 * makeStandardMidiFile wraps the track bodies in an MThd header and MTrk chunks with big-endian
 * lengths. TemporaryMidiFile writes the bytes to a temporary file for readers that need a path.
 */
#include "harness/SmfTrack.h"

#include <cmath>

namespace
{
    // The largest delta four variable-length bytes can carry: 28 bits.
    constexpr juce::int64 longestDelta = 0x0fffffff;

    // Writes the low byteCount bytes of value, most significant first: 6 with a count of 4 gives
    // 00 00 00 06.
    void appendBigEndian (std::vector<std::uint8_t>& out, std::uint32_t value, int byteCount)
    {
        for (int shift = (byteCount - 1) * 8; shift >= 0; shift -= 8)
            out.push_back (static_cast<std::uint8_t> (value >> shift));
    }
} // namespace

// Variable-length quantity: seven bits per byte, most significant group first, with the high bit
// set on every byte but the last, so 200 becomes 0x81 0x48. Groups are collected low-first in
// reversed, which holds the five a 32-bit value can need, then written backwards.
void SmfTrack::writeVariableLength (std::vector<std::uint8_t>& out, std::uint32_t value)
{
    std::uint8_t reversed[5];
    int count = 0;
    reversed[count++] = static_cast<std::uint8_t> (value & 0x7f);

    while ((value >>= 7) != 0)
        reversed[count++] = static_cast<std::uint8_t> ((value & 0x7f) | 0x80);

    while (count > 0)
        out.push_back (reversed[--count]);
}

void SmfTrack::delta (juce::int64 at)
{
    jassert (at >= tick);

    // A gap longer than longestDelta is bridged with empty meta events of type 1, each moving tick
    // on by longestDelta, so an event can land at any later tick.
    while (at - tick > longestDelta)
    {
        writeVariableLength (bytes, static_cast<std::uint32_t> (longestDelta));
        bytes.insert (bytes.end(), { 0xff, 0x01, 0x00 });
        tick += longestDelta;
    }

    writeVariableLength (bytes, static_cast<std::uint32_t> (at - tick));
    tick = at;
}

SmfTrack& SmfTrack::event (juce::int64 at, const std::vector<std::uint8_t>& eventBytes)
{
    delta (at);
    bytes.insert (bytes.end(), eventBytes.begin(), eventBytes.end());
    return *this;
}

SmfTrack& SmfTrack::meta (juce::int64 at, std::uint8_t type, const std::vector<std::uint8_t>& data)
{
    delta (at);
    bytes.push_back (0xff);
    bytes.push_back (type);
    writeVariableLength (bytes, static_cast<std::uint32_t> (data.size()));
    bytes.insert (bytes.end(), data.begin(), data.end());
    return *this;
}

SmfTrack& SmfTrack::tempo (juce::int64 at, std::uint32_t microsecondsPerQuarter)
{
    return meta (at,
                 0x51,
                 { static_cast<std::uint8_t> (microsecondsPerQuarter >> 16),
                   static_cast<std::uint8_t> (microsecondsPerQuarter >> 8),
                   static_cast<std::uint8_t> (microsecondsPerQuarter) });
}

SmfTrack& SmfTrack::tempoBpm (juce::int64 at, double bpm)
{
    // 120 bpm gives 60000000 / 120 = 500000 microseconds per quarter, rounded to the nearest whole
    // number.
    return tempo (at, static_cast<std::uint32_t> (std::lround (60000000.0 / bpm)));
}

SmfTrack& SmfTrack::timeSignature (juce::int64 at, std::uint8_t numerator, std::uint8_t denominatorPower)
{
    // The denominator is passed as a power of two: 2 means quarter notes, 3 eighths.
    return meta (at, 0x58, { numerator, denominatorPower, 24, 8 });
}

SmfTrack& SmfTrack::marker (juce::int64 at, const std::string& text)
{
    return meta (at, 0x06, std::vector<std::uint8_t> (text.begin(), text.end()));
}

SmfTrack& SmfTrack::noteOn (juce::int64 at, std::uint8_t note, std::uint8_t channel)
{
    // channel is ORed into the status byte's low four bits, so it must be 0 to 15. Notes go on at
    // velocity 100.
    return event (at, { static_cast<std::uint8_t> (0x90 | channel), note, 100 });
}

SmfTrack& SmfTrack::noteOff (juce::int64 at, std::uint8_t note, std::uint8_t channel)
{
    return event (at, { static_cast<std::uint8_t> (0x80 | channel), note, 0 });
}

SmfTrack& SmfTrack::endOfTrack (juce::int64 at)
{
    return meta (at, 0x2f, {});
}

SmfTrack& SmfTrack::raw (const std::vector<std::uint8_t>& rawBytes)
{
    // Appends no delta and leaves tick where it was, so the caller supplies any delta bytes
    // itself.
    bytes.insert (bytes.end(), rawBytes.begin(), rawBytes.end());
    return *this;
}

//==============================================================================
std::vector<std::uint8_t> makeStandardMidiFile (std::uint16_t format, std::uint16_t division, const std::vector<SmfTrack>& tracks)
{
    std::vector<std::uint8_t> out { 'M', 'T', 'h', 'd' };
    appendBigEndian (out, 6, 4);
    appendBigEndian (out, format, 2);
    appendBigEndian (out, static_cast<std::uint32_t> (tracks.size()), 2);
    appendBigEndian (out, division, 2);

    for (const auto& track : tracks)
    {
        out.insert (out.end(), { 'M', 'T', 'r', 'k' });
        // Each chunk length counts only the body, not the MTrk tag or the length field.
        appendBigEndian (out, static_cast<std::uint32_t> (track.body().size()), 4);
        out.insert (out.end(), track.body().begin(), track.body().end());
    }

    return out;
}

TemporaryMidiFile::TemporaryMidiFile (const std::vector<std::uint8_t>& bytes)
{
    temporary.getFile().replaceWithData (bytes.data(), bytes.size());
}

std::vector<std::uint8_t> steadyFourFourFile (int bars)
{
    // At 480 ticks per quarter a 4/4 bar is 1920 ticks, so 2 bars end at tick 3840.
    const auto end = (juce::int64) bars * 1920;
    SmfTrack conductor;
    // 500000 microseconds per quarter is 120 bpm. The conductor track ends at tick 0, and the note
    // track holds one note from the start to the end of the last bar.
    conductor.tempo (0, 500000).timeSignature (0, 4, 2).endOfTrack (0);
    SmfTrack notes;
    notes.noteOn (0, 60).noteOff (end, 60).endOfTrack (end);
    return makeStandardMidiFile (1, 480, { conductor, notes });
}
