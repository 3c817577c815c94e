#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Replaces `file` with the framework's WAV of the buffer's first channel: mono at `sampleRate`,
    16-bit integer as the renderer writes (or 24/32), written in one go through the same stream and
    writer the product uses. What the streamed cue-track writers are compared against byte for byte.
    Returns false when an old file could not be removed or the new one could not be written. */
bool writeMonoWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                   int bitsPerSample = 16);

/** Every channel of a WAV file as the framework's reader decodes it; an empty buffer when the file
    cannot be read. What the product's own readers of the cue track are compared against. */
juce::AudioBuffer<float> readWavByTheFramework (const juce::File& file);
