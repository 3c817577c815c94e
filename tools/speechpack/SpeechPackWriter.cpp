/*
 * Turns voices into the bytes of a speech pack. makeWav16 encodes clip audio as the atom bytes a
 * Voice holds, and encodeEntry serialises one Voice as JSON, compresses it with gzip and masks it.
 * makeContainer then joins the named entries behind the magic, version and count header. The
 * output is deterministic: rows keep their list order, atoms follow the map's ascending names, and
 * numbers are written in fixed forms, so equal input gives equal bytes.
 */
#include "SpeechPackWriter.h"

#include "cues/SpeechPackFile.h"

#include <cmath>

namespace SpeechPackWriter
{
    namespace
    {
        void writeJsonString (juce::MemoryOutputStream& out, const juce::String& text)
        {
            // Serialising a string var yields the quoted text with JSON escapes, ready to embed as
            // a value.
            out << juce::JSON::toString (juce::var (text));
        }

        void writeHex (juce::MemoryOutputStream& out, const juce::MemoryBlock& bytes)
        {
            static const char digits[] = "0123456789abcdef";
            juce::HeapBlock<char> hex (bytes.getSize() * 2);
            const auto* data = static_cast<const juce::uint8*> (bytes.getData());

            for (size_t i = 0; i < bytes.getSize(); ++i)
            {
                // Each byte becomes two lower-case digits, high nibble first. For example, 0xA7
                // becomes "a7".
                hex[2 * i] = digits[data[i] >> 4];
                hex[2 * i + 1] = digits[data[i] & 15];
            }

            out.write (hex.get(), bytes.getSize() * 2);
        }

        void appendLittleEndian (juce::MemoryOutputStream& out, juce::uint32 value, int numBytes)
        {
            // Writes the low byte first and drops bytes beyond numBytes. For example, 0x1234 with
            // two bytes writes 0x34 then 0x12.
            for (int i = 0; i < numBytes; ++i)
                out.writeByte (static_cast<char> ((value >> (8 * i)) & 0xffu));
        }
    } // namespace

    juce::MemoryBlock makeEntryJson (const Voice& voice)
    {
        juce::MemoryOutputStream out;

        // A whole rate is written without a fraction so the text does not depend on how doubles
        // are printed.
        const auto rate = voice.sampleRate == std::floor (voice.sampleRate) && std::abs (voice.sampleRate) < 1.0e15
                            ? juce::String (static_cast<juce::int64> (voice.sampleRate))
                            : juce::String (voice.sampleRate, 6);

        // Keeps the fraction only for a non-whole rate. The 1e15 bound keeps the int64 cast in
        // range, and 48000.0 is written as "48000".
        out << "{\"manifest\": {\"sampleRate\": " << rate << ", \"entries\": [";

        for (size_t i = 0; i < voice.rows.size(); ++i)
        {
            const auto& row = voice.rows[i];
            // A comma goes before every row but the first, so the array has no trailing separator.
            out << (i == 0 ? "{" : ", {") << "\"key\": ";
            writeJsonString (out, row.key);
            out << ", \"text\": ";
            writeJsonString (out, row.text);
            out << ", \"file\": ";
            writeJsonString (out, row.file);
            out << "}";
        }

        out << "]}, \"atoms\": {";

        bool first = true;

        // std::map iterates in ascending key order, which makes the atom order independent of the
        // order the list named them.
        for (const auto& atom : voice.atoms)
        {
            out << (first ? "" : ", ");
            writeJsonString (out, atom.first);
            out << ": \"";
            writeHex (out, atom.second);
            out << "\"";
            first = false;
        }

        out << "}}";
        return out.getMemoryBlock();
    }

    juce::MemoryBlock gzip (const juce::MemoryBlock& data)
    {
        // The compressor sits in its own scope so it is destroyed, finishing the stream, before
        // the packed bytes are taken.
        juce::MemoryOutputStream packed;

        {
            // zlib writes a minimal gzip header for this window size: no name, time stamp 0.
            juce::GZIPCompressorOutputStream zipper (packed, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
            zipper.write (data.getData(), data.getSize());
            zipper.flush();
        }

        return packed.getMemoryBlock();
    }

    juce::MemoryBlock mask (const juce::MemoryBlock& data)
    {
        // Reuses the reader's unmask routine, so the writer applies exactly the transformation the
        // reader undoes; as an XOR it is its own inverse.
        return unmaskSpeechPackEntry (data);
    }

    juce::MemoryBlock encodeEntry (const Voice& voice)
    {
        return mask (gzip (makeEntryJson (voice)));
    }

    juce::MemoryBlock makeContainer (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries,
                                     juce::uint16 version)
    {
        juce::MemoryOutputStream out;
        // Header: four magic bytes, a two-byte version, then a two-byte entry count; all integers
        // are little-endian.
        out.write (SpeechPackFile::magic, 4);
        appendLittleEndian (out, version, 2);
        appendLittleEndian (out, static_cast<juce::uint32> (entries.size()), 2);

        for (const auto& entry : entries)
        {
            const auto name = entry.first.toUTF8();
            // The name length is its UTF-8 byte count, not its character count; a Chinese
            // character, for example, counts as three bytes.
            const auto nameLength = entry.first.getNumBytesAsUTF8();
            appendLittleEndian (out, static_cast<juce::uint32> (nameLength), 2);
            out.write (name.getAddress(), nameLength);
            // Each entry's data is preceded by a four-byte length, which the builder checks fits
            // before calling this.
            appendLittleEndian (out, static_cast<juce::uint32> (entry.second.getSize()), 4);
            out.write (entry.second.getData(), entry.second.getSize());
        }

        return out.getMemoryBlock();
    }

    juce::MemoryBlock makeWav16 (const juce::AudioBuffer<float>& audio, double sampleRate)
    {
        const auto numChannels = static_cast<juce::uint32> (juce::jmax (1, audio.getNumChannels()));
        const auto numFrames = static_cast<juce::uint32> (audio.getNumSamples());
        const auto rate = static_cast<juce::uint32> (std::llround (sampleRate));
        // With 1 channel, 1000 frames and 48000 Hz, dataBytes is 2000, the RIFF size is 2036, the
        // byte rate is 96000 and the block align is 2.
        const auto dataBytes = numFrames * numChannels * 2;

        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        appendLittleEndian (out, 36 + dataBytes, 4);
        out.write ("WAVEfmt ", 8);
        appendLittleEndian (out, 16, 4);
        appendLittleEndian (out, 1, 2); // PCM
        appendLittleEndian (out, numChannels, 2);
        appendLittleEndian (out, rate, 4);
        appendLittleEndian (out, rate * numChannels * 2, 4);
        appendLittleEndian (out, numChannels * 2, 2);
        appendLittleEndian (out, 16, 2);
        out.write ("data", 4);
        appendLittleEndian (out, dataBytes, 4);

        for (juce::uint32 frame = 0; frame < numFrames; ++frame)
        {
            for (juce::uint32 channel = 0; channel < numChannels; ++channel)
            {
                // A buffer with no channels is still written as one channel, with silent samples.
                const auto sample = audio.getNumChannels() > 0 ? audio.getSample (static_cast<int> (channel), static_cast<int> (frame)) : 0.0f;
                // Full scale maps to 32768 and is clipped at the positive end, so 1.0 becomes
                // 32767, -1.0 becomes -32768 and 0.5 becomes 16384.
                const auto scaled = juce::jlimit (-32768.0, 32767.0, std::round (static_cast<double> (sample) * 32768.0));
                // Negative values go out in two's complement through the 16-bit mask. For example,
                // -1 is written as 0xffff.
                appendLittleEndian (out, static_cast<juce::uint32> (static_cast<juce::int32> (scaled)) & 0xffffu, 2);
            }
        }

        return out.getMemoryBlock();
    }
} // namespace SpeechPackWriter
