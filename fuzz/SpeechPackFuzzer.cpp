// Fuzzes the speech pack reader. The first byte picks what the rest of the input is:
//   0: a whole "speech.pak" (container walk, unmasking, unpacking, JSON);
//   1: the JSON text of one entry, which is packed and masked here so the fuzzer reaches the
//      manifest, the atoms' hex and, through a speech library, the audio decoders and resampler;
//   2: the bytes of one audio file, decoded and resampled.
// Nothing may crash, hang or allocate without bound; every failure must come back as a message.

#include "FuzzerEnvironment.h"

#include "cues/SpeechClips.h"
#include "cues/SpeechLibrary.h"
#include "cues/SpeechPackFile.h"
#include "cues/SpeechPackRegistry.h"

#include <cstddef>
#include <cstdint>

namespace
{
    juce::MemoryBlock packEntry (const uint8_t* data, size_t size)
    {
        juce::MemoryOutputStream packed;
        {
            juce::GZIPCompressorOutputStream zipper (packed, 1, juce::GZIPCompressorOutputStream::windowBitsGZIP);
            zipper.write (data, size);
        }
        return unmaskSpeechPackEntry (packed.getMemoryBlock());
    }

    /** speechPackFile () must name an existing file for the library to use the registry. */
    void pointAtAnExistingPackFile()
    {
        static const bool done = []
        {
            const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("speech.pak");
            file.replaceWithText ("MTSP");
            overrideSpeechPackFile (file);
            return true;
        }();
        (void) done;
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ensureFuzzerEnvironment();

    if (size < 1)
        return 0;

    const auto mode = data[0] % 3;
    ++data;
    --size;

    if (mode == 0)
    {
        SpeechPackRegistry registry;
        registry.loadBytes (juce::MemoryBlock (data, size));
        return 0;
    }

    if (mode == 1)
    {
        pointAtAnExistingPackFile();
        auto& registry = SpeechPackRegistry::instance();
        registry.loadBytes ({});

        if (registry.parseEntry (SpeechPackFile::maleEntryName, packEntry (data, size)))
        {
            SpeechLibrary library;

            if (library.loadVoiceManifest (SpeechVoicePack::male))
                for (const auto& key : library.getKeys())
                    library.getClipForKey (key, 44100.0);
        }

        return 0;
    }

    if (auto clip = decodeClipToMono (juce::MemoryBlock (data, size)))
        resampleClip (*clip, 48000.0, 44100.0);

    return 0;
}
