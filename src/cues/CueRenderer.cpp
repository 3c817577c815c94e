#include "cues/CueRenderer.h"

#include "cues/CueTrackLimits.h"
#include "cues/CueTrackWriter.h"
#include "cues/CueWords.h"
#include "cues/SpeechLibrary.h"
#include "support/EngineTexts.h"

#include <algorithm>
#include <limits>
#include <map>

namespace
{
    constexpr float trimThreshold = 0.008f;
    constexpr float tailThreshold = 0.05f;
    constexpr double tailMs = 4.0;
    constexpr double atomFadeMs = 7.0;

    /** The cues of one bar: a run of consecutive cues with the same bar, in speaking order. */
    struct BarGroup
    {
        juce::int32 bar = 0;
        std::vector<const Cue*> cues;
        CueBarSpan span;
    };

    bool aborted (const CueAbortPredicate& shouldAbort)
    {
        return shouldAbort != nullptr && shouldAbort();
    }

    std::vector<BarGroup> groupCuesByBar (const Timeline& timeline, const CueList& cues)
    {
        std::vector<BarGroup> groups;

        for (const auto& cue : cues)
        {
            if (groups.empty() || groups.back().bar != cue.bar)
                groups.push_back ({ cue.bar, {}, {} });

            groups.back().cues.push_back (&cue);
        }

        for (auto& group : groups)
        {
            std::stable_sort (group.cues.begin(), group.cues.end(),
                              [] (const Cue* a, const Cue* b) { return barCueOrderLess (*a, *b); });

            const auto bar = group.bar;
            auto& span = group.span;
            span.start = timeline.sampleForBarBeat (bar, 1.0);
            span.end = bar < timeline.totalBars ? timeline.sampleForBarBeat (bar + 1, 1.0) : timeline.totalSamples;
            span.limit = std::min (timeline.cueWindowEnd (bar), span.end);
            span.trackEnd = timeline.totalSamples;
            std::tie (span.num, span.den) = timeline.timeSignatureAtBar (bar);
        }

        return groups;
    }

    using PreparedAtoms = std::map<juce::String, juce::AudioBuffer<float>>;

    /** Prepares every speech key of the enabled cues once, in the order the bars speak them, so
        that the first clip that cannot be made is the one reported. */
    bool prepareAtoms (const std::vector<BarGroup>& groups, SpeechLibrary& library, double sampleRate,
                       PreparedAtoms& atoms, juce::String& error, const CueAbortPredicate& shouldAbort)
    {
        for (const auto& group : groups)
        {
            if (aborted (shouldAbort))
                return false;

            for (const auto* cue : group.cues)
            {
                if (aborted (shouldAbort))
                    return false;

                if (! cue->enabled)
                    continue;

                for (const auto& key : cue->speechKeys)
                {
                    if (aborted (shouldAbort))
                        return false;

                    if (atoms.find (key) != atoms.end())
                        continue;

                    auto clip = synthesizeAtom (key, library, sampleRate, error);

                    if (clip.getNumSamples() < 1)
                    {
                        if (error.isEmpty())
                            error = textCannotSynthesizeCueSpeech (cue->spokenText);

                        return false;
                    }

                    atoms.emplace (key, std::move (clip));
                }
            }
        }

        return true;
    }

    std::vector<CueClip> clipsOfBar (const BarGroup& group, const PreparedAtoms& atoms, AnnouncementLanguage language)
    {
        std::vector<CueClip> clips;
        juce::int32 atomIndex = 0;
        const auto beatKey = timeSignatureBeatAtomKey (language);

        for (const auto* cue : group.cues)
        {
            for (const auto& key : cue->speechKeys)
            {
                CueClip clip;
                clip.atomIndex = atomIndex++;
                clip.muted = ! cue->enabled;
                // A number of two syllables ("sixteen") needs more than an eighth at fast tempi.
                clip.mayTakeFreeEighth = cue->kind == CueKind::timeSignaturePreview && key != beatKey;

                if (! clip.muted)
                {
                    clip.audio = atoms.at (key); // a copy: placing fades and cuts it
                    clip.length = clip.audio.getNumSamples();
                }

                clips.push_back (std::move (clip));
            }
        }

        return clips;
    }

    /** Checks and preparation shared by both render targets: the bar groups with their spans and
        every prepared atom. */
    bool prepareRender (const Timeline& source, const CueList& cues, SpeechLibrary& library, juce::String& error,
                        const CueAbortPredicate& shouldAbort, std::vector<BarGroup>& groups, PreparedAtoms& atoms)
    {
        error.clear();

        // Positions and lengths are 32-bit while mixing; longer timelines (over twelve hours at
        // 48 kHz) are refused rather than wrapped.
        if (! CueTrackLimits::fits (source))
        {
            error = textInvalidTimelineLength();
            return false;
        }

        if (! library.isLoaded())
        {
            error = textSpeechLibraryNotReady();
            return false;
        }

        auto timeline = source;
        timeline.prepareQueries();
        groups = groupCuesByBar (timeline, cues);

        return prepareAtoms (groups, library, timeline.sampleRate, atoms, error, shouldAbort);
    }

    /** Lays out every bar, handing each placement to `sink`; `beforeBar` is told, before each
        bar, the first sample that this or any later bar may still reach. */
    bool mixBars (const std::vector<BarGroup>& groups, const PreparedAtoms& atoms, double sampleRate,
                  AnnouncementLanguage language, const CueAbortPredicate& shouldAbort, const CueClipSink& sink,
                  const std::function<bool (juce::int64)>& beforeBar)
    {
        // Clips of a bar start at or after the bar's start, so everything before the earliest start
        // of the bars still to come is final.
        std::vector<juce::int64> earliestStartFrom (groups.size() + 1, std::numeric_limits<juce::int64>::max());

        for (auto i = groups.size(); i-- > 0;)
            earliestStartFrom[i] = std::min (earliestStartFrom[i + 1], groups[i].span.start);

        for (size_t i = 0; i < groups.size(); ++i)
        {
            if (aborted (shouldAbort))
                return false;

            if (beforeBar != nullptr && ! beforeBar (earliestStartFrom[i]))
                return false;

            auto clips = clipsOfBar (groups[i], atoms, language);

            if (aborted (shouldAbort))
                return false;

            placeBarClips (clips, groups[i].span, language, sampleRate, sink);
        }

        return ! aborted (shouldAbort);
    }
} // namespace

//==============================================================================
juce::AudioBuffer<float> synthesizeAtom (const juce::String& key, SpeechLibrary& library, double sampleRate,
                                         juce::String& error)
{
    auto found = library.getClipForKey (key, sampleRate);

    if (! found.has_value())
    {
        error = library.getLastError();
        return {};
    }

    auto clip = cutTailAfterPeak (trimSilence (*found, trimThreshold), tailThreshold, tailMs, sampleRate);

    if (clip.getNumSamples() > 0)
        fadeOutEnd (clip, sampleRate, atomFadeMs);

    return clip;
}

bool barCueOrderLess (const Cue& a, const Cue& b) noexcept
{
    if (a.priority != b.priority)
        return a.priority < b.priority;

    return (juce::int32) a.kind < (juce::int32) b.kind;
}

bool renderCuesToWav (const juce::File& output, const Timeline& timeline, const CueList& cues, SpeechLibrary& library,
                      juce::String& error, const CueAbortPredicate& shouldAbort, AnnouncementLanguage language,
                      CueTrackPeaks* peaks)
{
    std::vector<BarGroup> groups;
    PreparedAtoms atoms;

    if (! prepareRender (timeline, cues, library, error, shouldAbort, groups, atoms))
        return false;

    CueTrackWriter writer (output, timeline.sampleRate, timeline.totalSamples);

    if (peaks != nullptr)
        writer.collectPeaks (peaks->samplesPerGroup);

    if (! writer.open (error))
        return false;

    auto writeFailed = false;
    const auto mixed = mixBars (groups, atoms, timeline.sampleRate, language, shouldAbort,
                                [&writer] (const CueClip& clip, juce::int32 start, juce::int32 count) { writer.mix (clip, start, count); },
                                [&writer, &writeFailed] (juce::int64 finalBefore)
                                {
                                    writeFailed = ! writer.flushUpTo (finalBefore);
                                    return ! writeFailed;
                                });

    if (! mixed)
    {
        // An abort leaves the error empty; a write that failed on the way (a full disk) does not.
        if (writeFailed)
            error = textCannotCreateOutputFile();

        return false;
    }

    if (! writer.commit (error))
        return false;

    if (peaks != nullptr)
        *peaks = writer.takePeaks();

    return true;
}

bool renderCuesToBuffer (juce::AudioBuffer<float>& track, const Timeline& timeline, const CueList& cues,
                         SpeechLibrary& library, juce::String& error, const CueAbortPredicate& shouldAbort,
                         AnnouncementLanguage language)
{
    std::vector<BarGroup> groups;
    PreparedAtoms atoms;

    if (! prepareRender (timeline, cues, library, error, shouldAbort, groups, atoms))
        return false;

    track.setSize (1, (int) timeline.totalSamples);
    track.clear();

    return mixBars (groups, atoms, timeline.sampleRate, language, shouldAbort,
                    [&track] (const CueClip& clip, juce::int32 start, juce::int32 count) { mixClip (track, clip, start, count); },
                    {});
}
