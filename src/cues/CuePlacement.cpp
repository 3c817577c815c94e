#include "cues/CuePlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr float silencePeak = 1.0e-8f;
    constexpr double fitSpillFactor = 1.35;                 // the fit test
    constexpr double cutSpillFactor = 1.350000023841858;    // 1.35f widened: where a followed clip is cut
    constexpr double shortFadeMs = 7.0;
    constexpr double longFadeMs = 14.0;
    constexpr double cutFadeMs = 4.0;   // where a clip is heard only in part: short, but no click
    constexpr float mixGain = 0.9f;

    float peakOf (const juce::AudioBuffer<float>& clip)
    {
        if (clip.getNumChannels() < 1 || clip.getNumSamples() < 1)
            return 0.0f;

        const auto* samples = clip.getReadPointer (0);
        float peak = 0.0f;

        for (int i = 0; i < clip.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (samples[i]));

        return peak;
    }

    juce::AudioBuffer<float> monoCopy (const juce::AudioBuffer<float>& clip, int first, int count)
    {
        juce::AudioBuffer<float> result (1, std::max (0, count));

        if (count > 0)
            result.copyFrom (0, 0, clip, 0, first, count);

        return result;
    }

    int clipSamples (const CueClip& clip)
    {
        if (clip.audio.getNumChannels() < 1)
            return 0;

        return (int) std::min<juce::int64> (clip.audio.getNumSamples(), std::max<juce::int64> (0, clip.length));
    }

    juce::int64 eighthSlots (juce::int32 num, juce::int32 den)
    {
        return std::max<juce::int64> (1, (juce::int64) num * 8 / std::max (1, den));
    }

    juce::int64 sixteenthSlots (juce::int32 num, juce::int32 den)
    {
        return std::max<juce::int64> (1, (juce::int64) num * 16 / std::max (1, den));
    }

    juce::int32 toInt32Count (juce::int64 value)
    {
        return (juce::int32) std::clamp<juce::int64> (value, std::numeric_limits<juce::int32>::min(),
                                                      std::numeric_limits<juce::int32>::max());
    }

    /** The index of the atom after clip `i` that the slot of clip `i` runs up to. */
    juce::int32 nextAtomIndex (const std::vector<CueClip>& clips, size_t i)
    {
        for (auto j = i + 1; j < clips.size(); ++j)
            if (clips[j].atomIndex > clips[i].atomIndex)
                return clips[j].atomIndex;

        return clips[i].atomIndex + 1;
    }

    /** The slot of every clip: its atom index, plus, in an English bar on eighth notes, one slot
        for every earlier clip that may take a free eighth, is longer than its slot and finds one
        the bar has to spare (in atom order, while they last). Everything else keeps its index.
        `slotsUsed` receives the number of slots the bar's atoms take. */
    std::vector<juce::int32> slotIndices (const std::vector<CueClip>& clips, const CueSlotGrid& grid,
                                          juce::int32 atomCount, juce::int64 slot, AnnouncementLanguage language,
                                          juce::int32& slotsUsed)
    {
        std::vector<juce::int32> slots;
        slots.reserve (clips.size());
        juce::int32 shift = 0;
        auto spare = grid.subdivision == 8 && language == AnnouncementLanguage::english
                         ? std::max (0, grid.slotCount - atomCount) : 0;

        for (const auto& clip : clips)
        {
            slots.push_back (clip.atomIndex + shift);

            if (spare > 0 && clip.mayTakeFreeEighth && ! clip.muted && clip.length > slot)
            {
                ++shift;
                --spare;
            }
        }

        slotsUsed = atomCount + shift;
        return slots;
    }
} // namespace

//==============================================================================
juce::AudioBuffer<float> trimSilence (const juce::AudioBuffer<float>& clip, float relativeThreshold)
{
    const auto peak = peakOf (clip);

    if (clip.getNumSamples() < 1 || peak <= silencePeak)
        return clip;

    const auto threshold = relativeThreshold * peak;
    const auto* samples = clip.getReadPointer (0);
    int first = -1, last = -1;

    for (int i = 0; i < clip.getNumSamples(); ++i)
    {
        if (std::abs (samples[i]) > threshold)
        {
            if (first < 0)
                first = i;

            last = i;
        }
    }

    if (first < 0)
        return clip; // a threshold at or above the peak leaves nothing to keep: keep it all

    return monoCopy (clip, first, last - first + 1);
}

juce::AudioBuffer<float> cutTailAfterPeak (const juce::AudioBuffer<float>& clip, float relativeThreshold,
                                           double tailMs, double sampleRate)
{
    const auto peak = peakOf (clip);

    if (clip.getNumSamples() < 1 || peak <= silencePeak)
        return clip;

    const auto threshold = relativeThreshold * peak;
    const auto* samples = clip.getReadPointer (0);
    int last = -1;

    for (int i = clip.getNumSamples(); --i >= 0;)
    {
        if (std::abs (samples[i]) > threshold)
        {
            last = i;
            break;
        }
    }

    if (last < 0)
        return clip;

    const auto tail = std::max<juce::int64> (std::llround (sampleRate * tailMs / 1000.0), 0);
    const auto keep = std::min<juce::int64> (clip.getNumSamples(), last + tail + 1);
    return monoCopy (clip, 0, (int) keep);
}

void fadeOutEnd (juce::AudioBuffer<float>& clip, double sampleRate, double ms)
{
    const auto length = clip.getNumSamples();

    if (clip.getNumChannels() < 1 || length < 1 || sampleRate <= 0.0 || ms <= 0.0)
        return;

    const auto fadeLength = (int) std::clamp<juce::int64> (std::llround (sampleRate * ms / 1000.0), 1, length);
    auto* samples = clip.getWritePointer (0, length - fadeLength);

    for (int i = 0; i < fadeLength; ++i)
        samples[i] *= 1.0f - (float) (i + 1) / (float) fadeLength;
}

void fadeOutBefore (juce::AudioBuffer<float>& clip, juce::int64 count, double sampleRate, double ms)
{
    if (clip.getNumChannels() < 1 || count < 1 || count > clip.getNumSamples() || sampleRate <= 0.0 || ms <= 0.0)
        return;

    const auto fadeLength = (int) std::clamp<juce::int64> (std::llround (sampleRate * ms / 1000.0), 1, count);
    auto* samples = clip.getWritePointer (0, (int) count - fadeLength);

    for (int i = 0; i < fadeLength; ++i)
        samples[i] *= 1.0f - (float) (i + 1) / (float) fadeLength;
}

//==============================================================================
CueSlotGrid chooseSlotGrid (juce::int32 num, juce::int32 den, juce::int32 atomCount, juce::int64 barLength)
{
    const auto atoms = (juce::int64) std::max (1, atomCount);
    const auto eighths = eighthSlots (num, den);
    const auto sixteenths = sixteenthSlots (num, den);

    CueSlotGrid grid;

    if (atoms <= eighths)
        grid = { 8, toInt32Count (eighths), 1 };
    else if (atoms <= sixteenths)
        grid = { 16, toInt32Count (sixteenths), 1 };
    else
        grid = { 0, toInt32Count (atoms), 1 };

    grid.slotLength = std::max<juce::int64> (1, std::max<juce::int64> (1, barLength) / grid.slotCount);
    return grid;
}

CueSlotGrid chooseBarSlotGrid (juce::int32 num, juce::int32 den, juce::int32 atomCount, juce::int64 barLength,
                               const std::vector<CueClip>& clips, juce::int64 barStart, juce::int64 barEnd,
                               AnnouncementLanguage language)
{
    const auto grid = chooseSlotGrid (num, den, atomCount, barLength);
    const auto eighths = eighthSlots (num, den);
    const auto sixteenths = sixteenthSlots (num, den);

    // The fit test is made once: a bar that does not fit its eighths takes sixteenths even when it
    // does not fit those either (its clips are then cut to their slots).
    if ((language == AnnouncementLanguage::english && atomCount <= eighths)
        || atomCount > sixteenths
        || clipsFitGrid (clips, barStart, barEnd, grid, atomCount))
        return grid;

    return { 16, toInt32Count (sixteenths), std::max<juce::int64> (1, barLength / sixteenths) };
}

bool clipsFitGrid (const std::vector<CueClip>& clips, juce::int64 barStart, juce::int64 barEnd,
                   const CueSlotGrid& grid, juce::int32 atomCount)
{
    if (barEnd <= barStart)
        return true;

    const auto slot = std::max<juce::int64> (1, (barEnd - barStart) / std::max (atomCount, grid.slotCount));
    const auto lastStart = std::max (barStart, barEnd - 1);
    const auto slotStart = [&] (juce::int32 index) { return std::min (lastStart, barStart + slot * std::max (0, index)); };
    juce::int64 total = 0;

    for (size_t i = 0; i < clips.size(); ++i)
    {
        const auto& clip = clips[i];

        if (clip.muted)
            continue;

        const auto position = slotStart (clip.atomIndex);

        if (position >= barEnd)
            return false;

        const auto space = std::min (slotStart (nextAtomIndex (clips, i)), barEnd) - position;

        if (space < 1 || clip.length > (juce::int64) ((double) space * fitSpillFactor))
            return false;

        total += clip.length;
    }

    return total <= barEnd - barStart;
}

void fitClipToSpace (CueClip& clip, juce::int64 space, double sampleRate, bool followed)
{
    if (! followed)
    {
        fadeOutEnd (clip.audio, sampleRate, shortFadeMs);
    }
    else if (space > 0 && clip.audio.getNumSamples() > 0)
    {
        const auto allowed = (juce::int64) ((double) space * cutSpillFactor);

        if (clip.audio.getNumSamples() <= allowed)
        {
            fadeOutEnd (clip.audio, sampleRate, shortFadeMs);
        }
        else
        {
            fadeOutEnd (clip.audio, sampleRate, longFadeMs);
            clip.audio.setSize (1, (int) allowed, true, false, true);
            fadeOutEnd (clip.audio, sampleRate, longFadeMs);
        }
    }

    clip.length = clip.audio.getNumSamples();
}

void addClipSamples (float* destination, const float* clip, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] += mixGain * clip[i];
}

void mixClip (juce::AudioBuffer<float>& buffer, const CueClip& clip, juce::int32 start, juce::int32 count)
{
    const auto available = clipSamples (clip);
    auto n = (count < 1 || count > available) ? available : count;
    n = std::min<juce::int64> (n, (juce::int64) buffer.getNumSamples() - start);

    if (n < 1 || start < 0 || buffer.getNumChannels() < 1)
        return;

    addClipSamples (buffer.getWritePointer (0, start), clip.audio.getReadPointer (0), (int) n);
}

//==============================================================================
void placeBarClips (std::vector<CueClip>& clips, const CueBarSpan& bar, AnnouncementLanguage language,
                    double sampleRate, const CueClipSink& sink)
{
    if (clips.empty())
        return;

    juce::int32 largestIndex = 0;

    for (const auto& clip : clips)
        largestIndex = std::max (largestIndex, clip.atomIndex);

    const auto atomCount = largestIndex + 1;
    const auto barLength = std::max<juce::int64> (1, bar.end - bar.start);
    const auto grid = chooseBarSlotGrid (bar.num, bar.den, atomCount, barLength, clips, bar.start, bar.end, language);
    const auto slot = std::max<juce::int64> (1, barLength / std::max (atomCount, grid.slotCount));

    juce::int32 slotsUsed = atomCount;
    const auto slots = slotIndices (clips, grid, atomCount, slot, language, slotsUsed);

    // The atoms may use the window up to a strong mid-bar tempo change, but always their own slots
    // and never beyond the bar.
    const auto windowEnd = std::min (std::max (bar.limit, bar.start + (juce::int64) slotsUsed * slot), bar.end);
    const auto lastStart = std::max (bar.start, bar.end - 1);
    const auto slotStart = [&] (juce::int32 index) { return std::min (lastStart, bar.start + slot * std::max (0, index)); };

    // Hands on the clip's first `count` samples; a clip stopped before its own end would end in a
    // step (an audible click), so its last milliseconds before the cut are faded out.
    const auto send = [&] (CueClip& clip, juce::int64 position, juce::int64 count)
    {
        if (count < 1)
            return;

        if (count < clip.length)
            fadeOutBefore (clip.audio, count, sampleRate, cutFadeMs);

        sink (clip, (juce::int32) position, toInt32Count (count));
    };

    for (size_t i = 0; i < clips.size(); ++i)
    {
        auto& clip = clips[i];
        const auto position = slotStart (slots[i]);

        if (position >= windowEnd)
            break;

        if (clip.muted)
            continue;

        // Positions past the 32-bit range lie beyond any track this renderer makes.
        if (position > std::numeric_limits<juce::int32>::max())
            break;

        if (language == AnnouncementLanguage::english)
        {
            // An English digit may ring on over the following slots; only the bar's end cuts it.
            fadeOutEnd (clip.audio, sampleRate, shortFadeMs);
            clip.length = clip.audio.getNumSamples();
            send (clip, position, std::min ({ bar.end - position, bar.trackEnd - position, clip.length }));
        }
        else
        {
            const auto next = std::min (slotStart (nextAtomIndex (clips, i)), windowEnd);
            const auto followed = std::any_of (clips.begin() + (std::ptrdiff_t) i + 1, clips.end(),
                                               [] (const CueClip& later) { return ! later.muted; });
            const auto space = std::max<juce::int64> (0, followed ? next - position : bar.end - position);

            fitClipToSpace (clip, space, sampleRate, followed);

            // A followed clip is heard only up to the next slot, even where fitting left it longer.
            send (clip, position, std::min ({ space, bar.trackEnd - position, clip.length }));
        }
    }
}
