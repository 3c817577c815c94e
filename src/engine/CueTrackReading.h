#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/*  Reading a rendered cue track into memory fast: the renderer writes 16-bit mono PCM WAV, whose
    samples can be taken from the file's data chunk in large blocks, instead of the few kilobytes
    at a time (each through a conversion to 32-bit integers) that the framework's WAV reader uses.
    A one-hour track is read in a fraction of the time.

    The samples are exactly the framework's: a 16-bit sample s becomes s / 32768.

    Thread rule: any thread; it touches nothing shared. Not for the audio thread (file I/O).
*/

/** Fills `track` (its size already set: one channel, the track's length in samples) from the WAV
    `file` when that is an uncompressed 16-bit mono WAV whose data chunk holds at least that many
    samples. False, with `track` in an unspecified state, for any other file (RF64, other sample
    formats, more channels, a short or unreadable file): the caller then reads it the usual way. */
bool readSixteenBitMonoTrack (const juce::File& file, juce::AudioBuffer<float>& track);
