#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

/** Gives a thumbnail a mono source of `totalSamples` at `sampleRate` without any file: the first
    `samplesAdded` of them (all by default) are a square wave between -amplitude and +amplitude at
    half the sample rate, so every pixel of the waveform spans the same band. With fewer samples
    added the thumbnail is not fully loaded. Posts the thumbnail's change message as a load does. */
void fillThumbnail (juce::AudioThumbnail& thumbnail, double sampleRate, juce::int64 totalSamples, float amplitude, juce::int64 samplesAdded = -1);
