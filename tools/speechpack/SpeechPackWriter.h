#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <map>
#include <utility>
#include <vector>

/** Writing "speech.pak" (the layout is described in src/cues/SpeechPackFile.h). Used by the pack
    builder, and by the tests and benchmarks to make packs of their own. Every step is
    deterministic: the same input gives the same bytes. */
namespace SpeechPackWriter
{
    /** One speech key of a voice's manifest. */
    struct ManifestRow
    {
        juce::String key;
        juce::String text;
        juce::String file; // path as the tool knew it; its last component names the atom
    };

    /** One voice: the manifest and the audio files of its atoms. */
    struct Voice
    {
        double sampleRate = 48000.0;
        std::vector<ManifestRow> rows;
        std::map<juce::String, juce::MemoryBlock> atoms; // atom name -> audio file bytes
    };

    /** The entry's JSON text: {"manifest": {"sampleRate": ..., "entries": [...]}, "atoms": {...}}
        on one line, atoms in ascending name order as lower-case hexadecimal digits. */
    juce::MemoryBlock makeEntryJson (const Voice& voice);

    /** gzip (RFC 1952) at the highest level, with no file name and modification time 0. */
    juce::MemoryBlock gzip (const juce::MemoryBlock& data);

    /** Masks a gzip stream for the pack (the same XOR the reader undoes). */
    juce::MemoryBlock mask (const juce::MemoryBlock& data);

    /** makeEntryJson, gzip and mask. */
    juce::MemoryBlock encodeEntry (const Voice& voice);

    /** The container: magic, version, entry count and the entries (name, data) in the given order.
        The version can be chosen for tests; the reader accepts only 1. */
    juce::MemoryBlock makeContainer (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries,
                                     juce::uint16 version = 1);

    /** A canonical 44-byte-header RIFF/WAVE file of 16-bit PCM: the buffer's channels interleaved,
        each sample scaled by 32768, rounded to the nearest integer and clipped. */
    juce::MemoryBlock makeWav16 (const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace SpeechPackWriter
