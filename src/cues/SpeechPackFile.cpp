#include "cues/SpeechPackFile.h"

#include "support/ModulePath.h"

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
    const auto* utf8 = text.toRawUTF8();
    const auto numBytes = text.getNumBytesAsUTF8();

    juce::MemoryBlock result (numBytes / 2, false);
    auto* out = static_cast<juce::uint8*> (result.getData());
    size_t written = 0;
    int high = -1;

    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto c = static_cast<unsigned char> (utf8[i]);
        int nibble;

        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'a' && c <= 'f')
            nibble = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        else
            continue; // multi-byte UTF-8 sequences only hold bytes >= 0x80 and are skipped whole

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
