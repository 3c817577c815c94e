/*
 * Writes a buffer as a mono WAV with the framework's WAV writer, and reads a WAV back with its
 * reader, so the product's own writers and readers have something to be compared with.
 */
#include "harness/MonoWavFile.h"

bool writeMonoWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bitsPerSample)
{
    // File::createOutputStream appends to an existing file.
    if (! file.deleteFile())
        return false;

    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    // With one channel requested, only channel 0 of the buffer goes into the file.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 1, bitsPerSample, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

juce::AudioBuffer<float> readWavByTheFramework (const juce::File& file)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> decoded ((int) reader->numChannels, (int) reader->lengthInSamples);
    // Reads every sample from the start of the file into the buffer, sized from the reader's
    // channel count and length.
    reader->read (&decoded, 0, (int) reader->lengthInSamples, 0, true, true);
    return decoded;
}
