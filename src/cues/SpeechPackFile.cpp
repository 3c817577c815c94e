#include "cues/SpeechPackFile.h"

#include "support/platform/ModulePath.h"

#include <mutex>

juce::String promptBatchName (SpeechVoicePack voice)
{
    return voice == SpeechVoicePack::female ? SpeechPackFile::femaleEntryName
                                            : SpeechPackFile::maleEntryName;
}

const std::array<juce::uint8, SpeechPackFile::maskSize>& speechPackMask()
{
    // Built from a seed rather than stored, so the bytes do not sit in the binary as one block.
    // Changing the seed or the generator makes every existing pack unreadable.
    static const auto mask = []
    {
        std::array<juce::uint8, SpeechPackFile::maskSize> bytes {};
        juce::uint32 state = 0x43574d4bu; // "CWMK"

        for (auto& byte : bytes)
        {
            // xorshift32
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            byte = static_cast<juce::uint8> ((state >> 24) ^ (state & 0xffu));
        }

        return bytes;
    }();

    return mask;
}

juce::MemoryBlock unmaskSpeechPackEntry (const juce::MemoryBlock& data)
{
    juce::MemoryBlock result (data);
    const auto& mask = speechPackMask();
    auto* bytes = static_cast<juce::uint8*> (result.getData());

    for (size_t i = 0; i < result.getSize(); ++i)
        bytes[i] ^= mask[i % SpeechPackFile::maskSize];

    return result;
}

juce::MemoryBlock decodeSpeechPackHex (const juce::String& text)
{
    // Nibble values, -1 for every byte that is not a hexadecimal digit (multi-byte UTF-8 sequences
    // only hold bytes of 0x80 and above, so they are skipped whole).
    static const auto nibbles = []
    {
        std::array<juce::int8, 256> table {};
        table.fill (-1);

        for (int c = 0; c < 10; ++c)
            table[size_t ('0' + c)] = static_cast<juce::int8> (c);

        for (int c = 0; c < 6; ++c)
        {
            table[size_t ('a' + c)] = static_cast<juce::int8> (10 + c);
            table[size_t ('A' + c)] = static_cast<juce::int8> (10 + c);
        }

        return table;
    }();

    const auto* utf8 = reinterpret_cast<const juce::uint8*> (text.toRawUTF8());
    const auto numBytes = text.getNumBytesAsUTF8();

    juce::MemoryBlock result (numBytes / 2, false);
    auto* out = static_cast<juce::uint8*> (result.getData());
    size_t written = 0;
    int high = -1;

    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto nibble = nibbles[utf8[i]];

        if (nibble < 0)
            continue;

        // The common case: two digits in a row.
        if (high < 0 && i + 1 < numBytes && nibbles[utf8[i + 1]] >= 0)
        {
            out[written++] = static_cast<juce::uint8> ((nibble << 4) | nibbles[utf8[++i]]);
            continue;
        }

        if (high < 0)
        {
            high = nibble;
        }
        else
        {
            out[written++] = static_cast<juce::uint8> ((high << 4) | nibble);
            high = -1;
        }
    }

    result.setSize (written);
    return result;
}

namespace
{
    std::mutex overrideLock;
    juce::File overriddenPackFile;
} // namespace

juce::File speechPackFile()
{
    {
        const std::lock_guard<std::mutex> lock (overrideLock);

        if (overriddenPackFile != juce::File())
            return overriddenPackFile;
    }

    const auto resources = ModulePath::resourcesFolder();
    return resources == juce::File() ? juce::File() : resources.getChildFile (SpeechPackFile::fileName);
}

void overrideSpeechPackFile (const juce::File& file)
{
    const std::lock_guard<std::mutex> lock (overrideLock);
    overriddenPackFile = file;
}
