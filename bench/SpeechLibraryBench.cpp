// The speech pack the build makes (both voices): loading it, and decoding and resampling every
// clip as a generation run at 44.1 kHz does. The load is compared with its unavoidable core, gunzip
// plus JSON parse of the same payloads, to show what unmasking, hex decoding and storing add.

#include "cues/SpeechLibrary.h"
#include "cues/SpeechPackFile.h"
#include "cues/SpeechPackRegistry.h"

#include <benchmark/benchmark.h>

namespace
{
    const juce::File defaultPack { CUEWRIGHT_DEFAULT_SPEECH_PACK };

    /** The pack's entry payloads, unmasked, read with a walk of the container. */
    std::vector<juce::MemoryBlock> unmaskedPayloads()
    {
        juce::MemoryBlock pack;
        defaultPack.loadFileAsData (pack);

        std::vector<juce::MemoryBlock> payloads;
        const auto* bytes = static_cast<const juce::uint8*> (pack.getData());
        // The entry count is a little-endian 16-bit value in header bytes 6 and 7; for example,
        // bytes 0x03 and 0x01 give 3 + 256 = 259 entries.
        const auto count = bytes[6] | (bytes[7] << 8);
        size_t offset = SpeechPackFile::headerSize;

        for (int i = 0; i < count; ++i)
        {
            // Each entry holds a 2-byte little-endian name length, the name, a 4-byte
            // little-endian data size and then the data, and the walk starts right after the
            // header.
            const size_t nameLength = bytes[offset] | (bytes[offset + 1] << 8);
            const auto* sizeBytes = bytes + offset + 2 + nameLength;
            const size_t dataSize = sizeBytes[0] | (sizeBytes[1] << 8) | (sizeBytes[2] << 16) | ((size_t) sizeBytes[3] << 24);
            // Only the data is kept. The names are passed over.
            payloads.push_back (unmaskSpeechPackEntry (juce::MemoryBlock (bytes + offset + 6 + nameLength, dataSize)));
            // Steps past the whole entry; for example, a 5-byte name with 100 bytes of data moves
            // the offset by 6 + 5 + 100 = 111.
            offset += 6 + nameLength + dataSize;
        }

        return payloads;
    }

    void loadDefaultPack (benchmark::State& state)
    {
        if (! defaultPack.existsAsFile())
            return state.SkipWithError ("no default speech pack");

        for (auto _ : state)
        {
            // A new registry is built on every iteration, so each pass pays for the whole load.
            SpeechPackRegistry registry;
            benchmark::DoNotOptimize (registry.load (defaultPack));
        }

        state.counters["packMB"] = static_cast<double> (defaultPack.getSize()) / 1.0e6;
    }

    void gunzipAndParseOnly (benchmark::State& state)
    {
        if (! defaultPack.existsAsFile())
            return state.SkipWithError ("no default speech pack");

        // Unmasking is done once, before timing, so the loop measures only gunzip and JSON parse.
        const auto payloads = unmaskedPayloads();
        size_t jsonBytes = 0;

        for (auto _ : state)
        {
            // Reset on each pass so the counter reports one pass's JSON bytes rather than a sum
            // over all passes.
            jsonBytes = 0;

            for (const auto& payload : payloads)
            {
                juce::MemoryInputStream source (payload, false);
                juce::GZIPDecompressorInputStream unzipper (&source, false, juce::GZIPDecompressorInputStream::gzipFormat);
                juce::MemoryBlock json;
                unzipper.readIntoMemoryBlock (json);
                jsonBytes += json.getSize();
                benchmark::DoNotOptimize (juce::JSON::parse (json.toString()));
            }
        }

        state.counters["jsonMB"] = static_cast<double> (jsonBytes) / 1.0e6;
    }

    void decodeAllClips (benchmark::State& state)
    {
        if (! defaultPack.existsAsFile())
            return state.SkipWithError ("no default speech pack");

        // The pack is set up once, outside the timed loop, so only manifest loading and clip
        // decoding are timed.
        overrideSpeechPackFile (defaultPack);
        loadSpeechPack (defaultPack);
        const auto targetRate = static_cast<double> (state.range (0));
        size_t clips = 0;

        for (auto _ : state)
        {
            // Counts the clips that decoded in the last pass, over both voices.
            clips = 0;

            for (const auto voice : { SpeechVoicePack::male, SpeechVoicePack::female })
            {
                SpeechLibrary library;
                // A library is built for each voice on every pass, so its manifest load is part of
                // the timed work.
                library.loadVoiceManifest (voice);

                for (const auto& key : library.getKeys())
                    clips += library.getClipForKey (key, targetRate).has_value() ? 1 : 0;
            }
        }

        state.counters["clips"] = static_cast<double> (clips);
    }
} // namespace

// Each of these benchmarks runs for at least two seconds of measured time.
BENCHMARK (loadDefaultPack)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (gunzipAndParseOnly)->Unit (benchmark::kMillisecond)->MinTime (2.0);
// Runs at a target rate of 48000 and at 44100, the rate a generation run at 44.1 kHz asks for.
BENCHMARK (decodeAllClips)->Arg (48000)->Arg (44100)->Unit (benchmark::kMillisecond)->MinTime (2.0);
