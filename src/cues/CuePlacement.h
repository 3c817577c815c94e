#pragma once

#include "engine/CueSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <limits>
#include <vector>

/*  How the voice clips of one bar are shaped and laid out on the cue track.

    All positions and lengths are in samples at the timeline's sample rate; times given in ms are
    milliseconds. Every function here is pure (apart from the clip or buffer it is handed),
    re-entrant and allocation-light; it runs on the generation thread, never on the audio thread.
*/

//==============================================================================
/** One speech atom placed in a bar. */
struct CueClip
{
    juce::AudioBuffer<float> audio;   ///< one channel; empty for a muted placeholder
    juce::int64 length = 0;           ///< samples to use; kept equal to audio's length
    bool muted = false;               ///< an atom of a disabled cue: holds its slot in silence
    juce::int32 atomIndex = 0;        ///< 0-based position among all atoms of the bar, muted included
    bool mayTakeFreeEighth = false;   ///< a time-signature number: may also take an eighth the bar has to spare
};

/** The slot layout of one bar. */
struct CueSlotGrid
{
    juce::int32 subdivision = 8;   ///< 8 eighth notes, 16 sixteenth notes, 0 equal slots
    juce::int32 slotCount = 1;
    juce::int64 slotLength = 1;    ///< samples
};

/** Where one bar lies, in samples: its first sample, the first sample after it, and the end of its
    cue window (a strong mid-bar tempo change ends the window early; never beyond `end`), and the
    end of the whole track, where a clip is cut as well. */
struct CueBarSpan
{
    juce::int64 start = 0;
    juce::int64 end = 0;
    juce::int64 limit = 0;
    juce::int32 num = 4;
    juce::int32 den = 4;
    juce::int64 trackEnd = std::numeric_limits<juce::int64>::max();
};

//==============================================================================
/** The clip from its first to its last sample louder than `relativeThreshold` × its peak (both
    kept). A clip that is empty or whose peak is 1e-8 or less comes back unchanged. */
juce::AudioBuffer<float> trimSilence (const juce::AudioBuffer<float>& clip, float relativeThreshold);

/** The clip cut `tailMs` after its last sample louder than `relativeThreshold` × its peak (that
    sample plus llround (sampleRate × tailMs / 1000) more are kept). One channel. */
juce::AudioBuffer<float> cutTailAfterPeak (const juce::AudioBuffer<float>& clip, float relativeThreshold,
                                           double tailMs, double sampleRate);

/** Fades the last llround (sampleRate × ms / 1000) samples (at least 1, at most all) linearly down
    so that the final sample becomes 0. Fades applied one after another multiply. */
void fadeOutEnd (juce::AudioBuffer<float>& clip, double sampleRate, double ms);

/** fadeOutEnd for a clip that will only be heard up to `count` samples: the fade ends at sample
    count - 1, which becomes 0; the samples after it are left as they are. Nothing when `count` is
    below 1 or beyond the clip. */
void fadeOutBefore (juce::AudioBuffer<float>& clip, juce::int64 count, double sampleRate, double ms);

//==============================================================================
/** Eighth-note slots when the atoms fit, else sixteenth-note slots, else one equal slot per atom.
    A 4/4 bar has 8 eighth and 16 sixteenth slots, 6/8 has 6 and 12. `barLength` in samples. */
CueSlotGrid chooseSlotGrid (juce::int32 num, juce::int32 den, juce::int32 atomCount, juce::int64 barLength);

/** chooseSlotGrid, except that a bar whose clips do not fit its eighth-note slots (clipsFitGrid)
    moves to sixteenth-note slots. English bars with few atoms keep their eighths untested. */
CueSlotGrid chooseBarSlotGrid (juce::int32 num, juce::int32 den, juce::int32 atomCount, juce::int64 barLength,
                               const std::vector<CueClip>& clips, juce::int64 barStart, juce::int64 barEnd,
                               AnnouncementLanguage language);

/** Whether every unmuted clip fits its slot with 35 % spill-over and all of them together fit the
    bar [barStart, barEnd). */
bool clipsFitGrid (const std::vector<CueClip>& clips, juce::int64 barStart, juce::int64 barEnd,
                   const CueSlotGrid& grid, juce::int32 atomCount);

/** Prepares a clip for a slot of `space` samples: a clip with nothing after it (`followed` false)
    only gets a 7 ms fade; a followed clip longer than 1.35 × space is cut there with 14 ms fades,
    a shorter one gets a 7 ms fade. Updates `length`. */
void fitClipToSpace (CueClip& clip, juce::int64 space, double sampleRate, bool followed);

/** Adds 0.9 × the clip's first `count` samples into the buffer's first channel from `start` on.
    A `count` below 1 or beyond the clip means the whole clip; nothing is written past the
    buffer's end or for a negative start. */
void mixClip (juce::AudioBuffer<float>& buffer, const CueClip& clip, juce::int32 start, juce::int32 count);

/** The heart of mixClip on a plain run of samples: adds 0.9 × clip[i] to destination[i]. */
void addClipSamples (float* destination, const float* clip, int numSamples) noexcept;

/** Receives one placement: the clip's samples [0, count) go to the track from sample `start` on,
    with mixClip's rules. */
using CueClipSink = std::function<void (const CueClip& clip, juce::int32 start, juce::int32 count)>;

/** Lays the clips of one bar out on its slot grid and hands every clip that sounds to `sink`, in
    ascending atom order. `clips` must be in ascending atomIndex order; they are faded and cut in
    place. English clips may ring on over the following slots up to the bar's end; Chinese clips
    are fitted to the space before the next sounding atom. An English clip that may take a free
    eighth (a time-signature number), is longer than its eighth-note slot and stands in a bar with
    an eighth to spare is given the next eighth too: the atoms after it move one eighth later, so
    that a number like "sixteen" is not spoken over. Atoms whose slot starts at or after the
    cue window's end are left out together with every later atom of the bar. A clip that is heard
    only in part (cut at the next slot, the bar's end or the track's end) fades out over the last
    few milliseconds before the cut instead of stopping with a click; a clip heard in full is
    handed on exactly as it was shaped. */
void placeBarClips (std::vector<CueClip>& clips, const CueBarSpan& bar, AnnouncementLanguage language,
                    double sampleRate, const CueClipSink& sink);
