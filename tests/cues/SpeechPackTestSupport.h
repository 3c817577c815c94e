#pragma once

// Small synthetic speech packs for the speech-pack and speech-library tests.

#include "SpeechPackWriter.h"

#include "cues/SpeechPackFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>
#include <vector>

namespace SpeechPackTestSupport
{
    /** A WAV file of the given channels, each holding `length` samples of one constant value. */
    inline juce::MemoryBlock constantWav (std::initializer_list<float> channelValues, int length, double rate = 48000.0)
    {
        juce::AudioBuffer<float> audio (static_cast<int> (channelValues.size()), length);
        int channel = 0;

        for (const auto value : channelValues)
            juce::FloatVectorOperations::fill (audio.getWritePointer (channel++), value, length);

        return SpeechPackWriter::makeWav16 (audio, rate);
    }

    /** A mono WAV of a sine (amplitude 0.5) of `hz` lasting `length` samples at `rate`. */
    inline juce::MemoryBlock sineWav (double hz, int length, double rate)
    {
        juce::AudioBuffer<float> audio (1, length);

        for (int i = 0; i < length; ++i)
            audio.setSample (0, i, 0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * i / rate)));

        return SpeechPackWriter::makeWav16 (audio, rate);
    }

    /** A voice whose keys each have a clip of their own, named after the key's last part. */
    inline SpeechPackWriter::Voice voiceWithKeys (std::initializer_list<const char*> keys, int clipLength = 4800)
    {
        SpeechPackWriter::Voice voice;

        for (const juce::String key : keys)
        {
            const auto atom = key.fromLastOccurrenceOf ("/", false, false) + ".wav";
            voice.rows.push_back ({ key, key, "clips/" + atom });
            voice.atoms[atom] = constantWav ({ 0.25f }, clipLength);
        }

        return voice;
    }

    /** An entry payload made from raw JSON text: gzip, then masked. */
    inline juce::MemoryBlock entryFromJson (const juce::String& json)
    {
        return SpeechPackWriter::mask (SpeechPackWriter::gzip (juce::MemoryBlock (json.toRawUTF8(), json.getNumBytesAsUTF8())));
    }

    using Entries = std::vector<std::pair<juce::String, juce::MemoryBlock>>;

    inline juce::File writePack (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    inline juce::File writePack (const juce::File& file, const Entries& entries)
    {
        return writePack (file, SpeechPackWriter::makeContainer (entries));
    }
} // namespace SpeechPackTestSupport
