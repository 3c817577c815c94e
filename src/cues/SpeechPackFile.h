#pragma once

#include "engine/CueSettings.h"

#include <juce_core/juce_core.h>

#include <array>

/** The layout of "speech.pak", the container of the voice clips. All integers are little-endian:

    | offset | size | field                                                     |
    | 0      | 4    | magic, the ASCII bytes "MTSP"                             |
    | 4      | 2    | version, 1                                                |
    | 6      | 2    | entry count                                               |
    | 8      | ...  | entries back to back; bytes after the last one are ignored |

    Each entry is a 16-bit name length, the UTF-8 name (no terminator, may be empty), a 32-bit data
    size and the data: a gzip stream XOR-ed with the 32-byte mask (byte i with mask byte i mod 32,
    i counted from the entry's first data byte). The gzip stream holds UTF-8 JSON text of one
    object: "manifest" (the voice's manifest: "sampleRate" and "entries" of "key", "text", "file")
    and "atoms" (atom name -> hexadecimal digits of an audio file's bytes).

    The reader and the pack builder (tools/speechpack) share these constants and the mask.
*/
struct SpeechPackFile
{
    static constexpr const char* magic = "MTSP";
    static constexpr juce::uint16 version = 1;
    static constexpr size_t headerSize = 8;
    static constexpr size_t maskSize = 32;

    /** A payload that unpacks to more than this many bytes is refused as undecodable: it bounds
        the memory a damaged or hostile pack can claim (a voice of 16-bit 48 kHz clips needs about
        4 bytes of JSON per sample, so this leaves room for about ten minutes of speech). */
    static constexpr size_t maxUnpackedEntryBytes = size_t (128) * 1024 * 1024;

    /** JSON nested deeper than this is refused before it is parsed (the parser recurses); see
        BoundedJson for the other checks an entry's text passes. */
    static constexpr int maxJsonNesting = 32;

    /** Entry names of the two voices. */
    static constexpr const char* maleEntryName = "cosyvoice_male_prompt_batch";
    static constexpr const char* femaleEntryName = "cosyvoice_female_prompt_batch";

    /** The file name the plug-in looks for. */
    static constexpr const char* fileName = "speech.pak";
};

/** The entry name of a voice: the female one for SpeechVoicePack::female (1), the male one for
    every other value. */
juce::String promptBatchName (SpeechVoicePack voice);

/** The 32 mask bytes, built once from constants at run time. Any thread. */
const std::array<juce::uint8, SpeechPackFile::maskSize>& speechPackMask();

/** A copy of the data with byte i XOR-ed with mask byte (i mod 32). The step is its own inverse:
    the pack builder masks with the same call. */
juce::MemoryBlock unmaskSpeechPackEntry (const juce::MemoryBlock& data);

/** Decodes hexadecimal digits (either case), two per byte, skipping every character that is not a
    hexadecimal digit; a last unpaired digit is dropped. */
juce::MemoryBlock decodeSpeechPackHex (const juce::String& text);

/** Where the pack is looked for: "speech.pak" in the "Resources" folder that belongs to the module
    holding this code (ModulePath::resourcesFolder), unless overrideSpeechPackFile chose another
    file. Any thread. */
juce::File speechPackFile();

/** Makes speechPackFile () return this file from now on (a default File restores the normal rule).
    For the pack builder's self-check and for tests: it must happen before the registry's first use
    to affect its one load. Any thread. */
void overrideSpeechPackFile (const juce::File& file);
