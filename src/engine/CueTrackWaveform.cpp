#include "engine/CueTrackWaveform.h"

#include <juce_audio_utils/juce_audio_utils.h>

juce::MemoryBlock makeCueTrackWaveform (const juce::AudioBuffer<float>& track, double sampleRate, int samplesPerPoint)
{
    const auto length = (juce::int64) track.getNumSamples();

    juce::AudioFormatManager noFormats; // the thumbnail is fed from memory, never from a file
    juce::AudioThumbnailCache noCache (1);
    juce::AudioThumbnail waveform (samplesPerPoint, noFormats, noCache);
    waveform.reset (track.getNumChannels(), sampleRate, length);

    // Whole groups only: a thumbnail reading the file stops before the last, partial one. The
    // levels are the same: the decoded 16-bit samples scaled to floats exactly as the file
    // reader's level scan scales them.
    const auto wholeGroups = samplesPerPoint > 0 ? length / samplesPerPoint : 0;
    constexpr int groupsPerBlock = 1 << 14;

    for (juce::int64 group = 0; group < wholeGroups; group += groupsPerBlock)
    {
        const auto groups = (int) std::min<juce::int64> (groupsPerBlock, wholeGroups - group);
        const auto start = group * samplesPerPoint;
        waveform.addBlock (start, track, (int) start, groups * samplesPerPoint);
    }

    juce::MemoryBlock saved;
    juce::MemoryOutputStream out (saved, false);
    waveform.saveTo (out);
    out.flush();
    return saved;
}
