#include "engine/CueTrackWaveform.h"

#include "cues/CueTrackWriter.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace
{
    /** One point of a thumbnail as the framework stores it: the group's float range scaled to
        -128..127, never an empty range (AudioThumbnail's MinMaxValue::setFloat). */
    void appendPoint (juce::MemoryOutputStream& out, float low, float high)
    {
        auto min = (juce::int8) juce::jlimit (-128, 127, juce::roundToInt (low * 127.0f));
        auto max = (juce::int8) juce::jlimit (-128, 127, juce::roundToInt (high * 127.0f));

        if (min == max)
        {
            if (max == 127)
                --min;
            else
                ++max;
        }

        const juce::int8 point[] = { min, max };
        out.write (point, 2);
    }
} // namespace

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

juce::MemoryBlock makeCueTrackWaveform (const CueTrackPeaks& peaks, double sampleRate)
{
    const auto groupSize = peaks.samplesPerGroup;
    const auto length = std::max<juce::int64> (0, peaks.totalSamples);

    if (groupSize < 1)
        return {};

    // The layout of AudioThumbnail::saveTo for a thumbnail reset to one channel of `length`
    // samples and then given every whole group: one point per group and a last, empty one.
    const auto wholeGroups = std::min<juce::int64> ((juce::int64) std::min (peaks.lows.size(), peaks.highs.size()),
                                                    length / groupSize);
    const auto points = 1 + (int) (length / groupSize);

    juce::MemoryBlock saved;
    juce::MemoryOutputStream out (saved, false);
    out.preallocate ((size_t) (48 + 2 * points));
    out.write ("jatm", 4);
    out.writeInt (groupSize);
    out.writeInt64 (length);
    out.writeInt64 (wholeGroups * groupSize);
    out.writeInt (points);
    out.writeInt (1);
    out.writeInt ((int) sampleRate);
    out.writeInt64 (0);
    out.writeInt64 (0);

    // A decoded 16-bit sample s is s / 32768, as the file reader and the load decode it.
    for (juce::int64 group = 0; group < wholeGroups; ++group)
        appendPoint (out, (float) peaks.lows[(size_t) group] / 32768.0f, (float) peaks.highs[(size_t) group] / 32768.0f);

    for (auto point = wholeGroups; point < points; ++point)
    {
        const juce::int8 empty[] = { 0, 0 };
        out.write (empty, 2);
    }

    out.flush();
    return saved;
}
