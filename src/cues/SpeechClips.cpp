/*
 * Turns a voice clip's file bytes into one channel of float samples and converts those samples
 * between sample rates. decodeClipToMono is applied to the raw bytes first, and resampleClip then
 * works on its single-channel result. Both check sizes against maxSpeechClipSamples, so damaged
 * input yields nothing or an empty buffer instead of a huge allocation.
 */
#include "cues/SpeechClips.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

std::optional<juce::AudioBuffer<float>> decodeClipToMono (const juce::MemoryBlock& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;

    // A fresh manager on each call means no state is shared between calls.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // The stream is created without an internal copy, so it reads the caller's bytes in place; the
    // reader is destroyed before this function returns.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (bytes, false)));

    if (reader == nullptr)
        return std::nullopt;

    const auto numChannels = static_cast<int> (reader->numChannels);
    const auto length = reader->lengthInSamples;

    // The check runs before the cast to int below and keeps it in range. For example, 10,000,000
    // stereo frames make 20,000,000 samples, which is more than 2^24 (16,777,216), so the clip is
    // refused.
    if (numChannels < 1 || numChannels > 64 || length < 0 || length * numChannels > maxSpeechClipSamples)
        return std::nullopt;

    const auto numSamples = static_cast<int> (length);
    juce::AudioBuffer<float> all (numChannels, numSamples);
    all.clear();

    if (numSamples > 0 && ! reader->read (&all, 0, numSamples, 0, true, true))
        return std::nullopt;

    if (numChannels == 1)
        return all;

    juce::AudioBuffer<float> mono (1, numSamples);
    mono.clear();
    // The channels are averaged: stereo samples of 0.8 and 0.2 give 0.5.
    const auto gain = 1.0f / static_cast<float> (numChannels);

    for (int channel = 0; channel < numChannels; ++channel)
        mono.addFrom (0, 0, all, channel, 0, numSamples, gain);

    return mono;
}

juce::AudioBuffer<float> resampleClip (const juce::AudioBuffer<float>& clip, double fromRate, double toRate)
{
    const auto length = clip.getNumSamples();

    if (length < 1 || clip.getNumChannels() < 1 || ! (fromRate > 0.0) || ! (toRate > 0.0) || std::abs (fromRate - toRate) < 0.5)
        return clip;

    // ratio is input samples per output sample. For example, 1000 samples from 48000 to 44100 Hz
    // give a ratio of about 1.088 and a wanted length of 918.75, which rounds to 919.
    const auto ratio = fromRate / toRate;
    const auto wanted = static_cast<double> (length) / ratio;

    if (! std::isfinite (wanted) || wanted > static_cast<double> (maxSpeechClipSamples))
        return {};

    // At least one output sample is made, even when a very short clip is downsampled hard.
    const auto outputLength = static_cast<int> (juce::jmax ((long long) 1, std::llround (wanted)));
    juce::AudioBuffer<float> result (1, outputLength);
    result.clear();

    juce::LagrangeInterpolator interpolator;
    interpolator.reset();

    // The bounded form feeds zeros once the clip is used up instead of reading past its end (the
    // output can ask for a sample or two more than the input holds).
    interpolator.process (ratio, clip.getReadPointer (0), result.getWritePointer (0), outputLength, length, 0);

    return result;
}
