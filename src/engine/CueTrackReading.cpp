/*
 * Finds the audio data of a 16-bit mono PCM WAV and decodes it into a float buffer. The reader
 * walks the RIFF chunks in order, tests the format chunk, and returns the data chunk's offset and
 * byte count. readSixteenBitMonoTrack seeks there and converts samples in large blocks.
 */
#include "engine/CueTrackReading.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <optional>

namespace
{
    struct DataChunk
    {
        juce::int64 start = 0;
        juce::int64 bytes = 0;
    };

    bool isChunk (const char* id, const char* name) noexcept
    {
        // Chunk ids are four bytes without a terminator, so exactly four are compared.
        return std::memcmp (id, name, 4) == 0;
    }

    /** The data chunk of a RIFF WAV in 16-bit mono PCM (plain or extensible format), or none. */
    std::optional<DataChunk> findSixteenBitMonoData (juce::InputStream& in)
    {
        char id[4];

        if (in.read (id, 4) != 4 || ! isChunk (id, "RIFF"))
            return std::nullopt;

        in.readInt(); // the RIFF size; the chunks are followed to the end of the file

        if (in.read (id, 4) != 4 || ! isChunk (id, "WAVE"))
            return std::nullopt;

        bool sixteenBitMono = false;

        while (! in.isExhausted())
        {
            if (in.read (id, 4) != 4)
                return std::nullopt;

            // The size is read as unsigned and widened, so sizes from 2^31 up stay positive.
            const auto size = (juce::int64) (juce::uint32) in.readInt();
            const auto start = in.getPosition();

            if (isChunk (id, "fmt "))
            {
                // A format chunk shorter than 16 bytes cannot hold the fields read below.
                if (size < 16)
                    return std::nullopt;

                const auto format = (juce::uint16) in.readShort();
                const auto channels = (juce::uint16) in.readShort();
                in.readInt();   // sample rate
                in.readInt();   // bytes a second
                const auto blockAlign = (juce::uint16) in.readShort();
                const auto bits = (juce::uint16) in.readShort();

                // 1: PCM; 0xfffe: extensible, which the framework writes with PCM inside.
                sixteenBitMono = (format == 1 || format == 0xfffe) && channels == 1 && bits == 16 && blockAlign == 2;

                // A shorter extensible chunk is judged on the plain fields alone.
                if (format == 0xfffe && size >= 40)
                {
                    in.readShort(); // extension size
                    in.readShort(); // valid bits
                    in.readInt();   // channel mask
                    char subFormat[16];
                    sixteenBitMono = sixteenBitMono && in.read (subFormat, 16) == 16
                                  && subFormat[0] == 1 && subFormat[1] == 0; // KSDATAFORMAT_SUBTYPE_PCM
                }
            }
            else if (isChunk (id, "data"))
            {
                // A data chunk met before a qualifying format chunk ends the search.
                if (! sixteenBitMono)
                    return std::nullopt;

                return DataChunk { start, size };
            }

            // Chunks are padded to even sizes: a 7-byte chunk at 100 is followed by the next id at
            // 108.
            if (! in.setPosition (start + size + (size & 1)))
                return std::nullopt;
        }

        return std::nullopt;
    }
} // namespace

bool readSixteenBitMonoTrack (const juce::File& file, juce::AudioBuffer<float>& track)
{
    if (track.getNumChannels() != 1)
        return false;

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return false;

    const auto data = findSixteenBitMonoData (in);
    const auto length = (juce::int64) track.getNumSamples();

    // Each sample takes two bytes: 1000 bytes hold 500 samples, so a 501-sample track fails, while
    // extra samples are left unread.
    if (! data.has_value() || data->bytes / 2 < length || ! in.setPosition (data->start))
        return false;

    constexpr int blockSamples = 1 << 20;
    juce::HeapBlock<juce::int16> block ((size_t) blockSamples);
    auto* dest = track.getWritePointer (0);
    constexpr float scale = 1.0f / 32768.0f;

    for (juce::int64 done = 0; done < length;)
    {
        // The last block takes what is left: 2,500,000 samples go as 1,048,576, 1,048,576 and
        // 402,848.
        const auto todo = (int) std::min<juce::int64> (blockSamples, length - done);
        const auto bytes = (int) (todo * (int) sizeof (juce::int16));

        // A short read returns false with the track partly filled.
        if (in.read (block.get(), bytes) != bytes)
            return false;

        for (int i = 0; i < todo; ++i)
            dest[done + i] = (float) (juce::int16) juce::ByteOrder::swapIfBigEndian ((juce::uint16) block[i]) * scale;

        done += todo;
    }

    return true;
}
