/*
 * Feeds a thumbnail a synthetic mono square wave in 65536-sample blocks after resetting it to the
 * full length.
 */
#include "harness/ThumbnailTestData.h"

void fillThumbnail (juce::AudioThumbnail& thumbnail, double sampleRate, juce::int64 totalSamples, float amplitude, juce::int64 samplesAdded)
{
    thumbnail.reset (1, sampleRate, totalSamples);

    // A negative count means all samples; a larger count is capped. For example, 100000 total with
    // -1 adds two blocks, of 65536 and 34464 samples.
    const auto toAdd = samplesAdded < 0 ? totalSamples : juce::jmin (samplesAdded, totalSamples);
    constexpr int blockSize = 1 << 16; // a multiple of every samples-per-point the thumbnails use
    juce::AudioBuffer<float> block (1, blockSize);

    // Alternating signs sample by sample give the highest frequency possible, so every point's min
    // and max are the full amplitude.
    for (int i = 0; i < blockSize; ++i)
        block.setSample (0, i, (i & 1) == 0 ? amplitude : -amplitude);

    for (juce::int64 start = 0; start < toAdd; start += blockSize)
        thumbnail.addBlock (start, block, 0, (int) juce::jmin ((juce::int64) blockSize, toAdd - start));
}
