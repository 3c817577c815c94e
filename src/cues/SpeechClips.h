#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** Decoding and resampling of voice clips. Pure functions, any thread. */

/** Clips longer than this many samples (all channels together, before and after resampling) are
    refused: a speech atom lasts a second or two, and a damaged file or manifest must not make the
    generation run allocate gigabytes. 2^24 samples are 350 s of mono audio at 48 kHz. */
constexpr juce::int64 maxSpeechClipSamples = juce::int64 (1) << 24;

/** Decodes an audio file held in memory with the framework's basic formats (WAV, AIFF, FLAC,
    Ogg Vorbis, tried in that order) into one channel: the file's only channel, or the mean of its
    channels. The sample rate written in the file is ignored. Nothing for empty bytes, a format no
    reader accepts, more than 64 channels or more than maxSpeechClipSamples samples. */
std::optional<juce::AudioBuffer<float>> decodeClipToMono (const juce::MemoryBlock& bytes);

/** The clip's first channel resampled from fromRate to toRate (Hz) with a freshly reset Lagrange
    interpolator: max (1, llround (length * toRate / fromRate)) samples in one channel, input past
    the clip's end read as silence. The clip comes back unchanged when it is empty, a rate is not
    above 0 or the rates differ by less than 0.5 Hz; an empty buffer when the result would be longer
    than maxSpeechClipSamples. */
juce::AudioBuffer<float> resampleClip (const juce::AudioBuffer<float>& clip, double fromRate, double toRate);
