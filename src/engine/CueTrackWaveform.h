#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

struct CueTrackPeaks;

/*  The waveform of a decoded cue track, made from the samples the load already holds in memory
    instead of reading the file a second time.

    The result is the framework's saved form of a juce::AudioThumbnail (AudioThumbnail::saveTo):
    loaded into a thumbnail (AudioThumbnail::loadFrom, or through its cache under the file's hash)
    it draws exactly what a thumbnail reading the 16-bit WAV itself would draw. Such a thumbnail
    takes the level of every whole group of `samplesPerPoint` samples and leaves a last, partial
    group empty; so does this.

    Thread rule: any thread; it touches nothing shared. Not for the audio thread (it allocates).
*/

/** The saved thumbnail of `track` (every channel) at `sampleRate`, one point per
    `samplesPerPoint` samples. Linear in the track's length. */
juce::MemoryBlock makeCueTrackWaveform (const juce::AudioBuffer<float>& track, double sampleRate, int samplesPerPoint);

/** The same saved thumbnail, byte for byte, made from the levels the renderer collected while it
    wrote the 16-bit mono track (one point per peaks.samplesPerGroup samples), without touching
    the samples again: a few milliseconds for an hour-long track. */
juce::MemoryBlock makeCueTrackWaveform (const CueTrackPeaks& peaks, double sampleRate);
