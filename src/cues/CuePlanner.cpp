#include "cues/CuePlanner.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    // A tempo step counts only when it exceeds this (BPM); also the tolerance between two steps.
    constexpr double tempoStepTolerance = 0.01;

    // A change at or before this beat of its bar is a change at the bar's start.
    constexpr double barStartBeatTolerance = 1.01;

    // Inside a run of tempo changes (a ramp) a step of this size or more is still announced, and a
    // mid-bar step of this size is worth a preview.
    constexpr double sharpTempoStep = 8.0;

    // Inside a run, steps below this are quiet; two quiet steps end the run.
    constexpr double quietTempoStep = 0.5;
    constexpr int quietStepsEndingARun = 2;

    // A sharp slow-down counts against a speed-up on the same bar only after this beat.
    constexpr double lateInBarBeat = 2.0;

    constexpr juce::int32 previewRowCount = 128;

    /** The timeline itself when its queries are prepared, else a prepared copy: the planner asks
        the tempo and signature of every bar, and unprepared queries walk the lists each time. */
    const Timeline& preparedTimeline (const Timeline& timeline, std::optional<Timeline>& copy)
    {
        if (timeline.hasPreparedQueries())
            return timeline;

        copy.emplace (timeline);
        copy->prepareQueries();
        return *copy;
    }

    double announcedTempo (const TempoChange& change) noexcept
    {
        return change.announceBpm > 0.0 ? change.announceBpm : change.bpm;
    }

    bool isSlowDown (const TempoPreview& preview) noexcept
    {
        return preview.oldBpm > preview.newBpm + tempoStepTolerance;
    }

    //==============================================================================
    struct PlanContext
    {
        const Timeline& timeline;
        juce::int32 firstBar;
        juce::int32 lastBar;

        // Per bar, the lowest tempo of its changes after lateInBarBeat.
        std::map<juce::int32, double> lowestLateTempo;
    };

    void recordTempoPreview (std::map<juce::int32, TempoPreview>& previews,
                             const PlanContext& context,
                             juce::int32 previewBar,
                             juce::int32 changeBar,
                             double oldBpm,
                             double newBpm)
    {
        if (previewBar < context.firstBar || previewBar > context.lastBar)
            return;

        // A step whose word would be empty is no preview either: 120 to 120.01 differs by a hair
        // more than 0.01 in binary floating point, yet is neither "fast" nor "slow".
        const auto speedsUp = newBpm > oldBpm + tempoStepTolerance;
        const auto slowsDown = newBpm < oldBpm - tempoStepTolerance;

        if (std::abs (newBpm - oldBpm) <= tempoStepTolerance || ! (speedsUp || slowsDown))
            return;

        const TempoPreview candidate { oldBpm, newBpm };

        // A speed-up into the next bar is not announced on a bar that itself drops sharply later
        // on: "fast" would be heard while the music slows down.
        if (speedsUp && static_cast<juce::int64> (changeBar) == static_cast<juce::int64> (previewBar) + 1)
        {
            const auto lowest = context.lowestLateTempo.find (previewBar);

            if (lowest != context.lowestLateTempo.end()
                && lowest->second < context.timeline.tempoAtBar (previewBar).first - sharpTempoStep)
                return;
        }

        const auto existing = previews.find (previewBar);

        if (existing != previews.end())
        {
            // A slow-down beats a speed-up; otherwise the larger step wins, with the tolerance in
            // favour of the preview already there.
            const auto candidateSlows = isSlowDown (candidate);
            const auto existingSlows = isSlowDown (existing->second);
            const auto candidateSize = std::abs (candidate.newBpm - candidate.oldBpm);
            const auto existingSize = std::abs (existing->second.newBpm - existing->second.oldBpm);
            const auto notLarger = candidateSize <= existingSize + tempoStepTolerance;

            if ((! candidateSlows && (existingSlows || notLarger)) || (candidateSlows && existingSlows && notLarger))
                return;
        }

        previews[previewBar] = candidate;
    }

    void appendCue (CueList& cues,
                    const Timeline& timeline,
                    juce::int32 bar,
                    CueKind kind,
                    juce::String spokenText,
                    juce::String displayText,
                    juce::StringArray speechKeys,
                    bool enabled)
    {
        Cue cue;
        cue.bar = bar;
        cue.beat = 1;
        cue.samplePosition = timeline.sampleForBarBeat (bar, 1.0);
        cue.spokenText = std::move (spokenText);
        cue.displayText = std::move (displayText);
        cue.kind = kind;
        cue.priority = static_cast<juce::int32> (kind);
        cue.speechKeys = std::move (speechKeys);
        cue.enabled = enabled;
        cues.push_back (std::move (cue));
    }

    void appendBarCues (CueList& cues,
                        const PlanContext& context,
                        BarReadingMode mode,
                        const BarAnnouncementOptions& barOptions,
                        AnnouncementLanguage language)
    {
        const auto first = static_cast<juce::int64> (context.firstBar);
        const auto last = static_cast<juce::int64> (context.lastBar);

        if (last >= first && last - first < (1 << 20))
            cues.reserve (static_cast<size_t> (last - first + 1) + 64);

        for (auto bar = first; bar <= last; ++bar)
        {
            // With a custom start bar counting restarts at 1 there; earlier bars stay silent.
            const auto number = barOptions.useCustomStartBar ? bar - barOptions.customStartBar + 1 : bar;

            if (number <= 0)
                continue;

            appendCue (cues,
                       context.timeline,
                       static_cast<juce::int32> (bar),
                       CueKind::bar,
                       numberToDigitWords (number, mode, language),
                       juce::String (number),
                       barNumberAtomKeys (number, mode, language),
                       barOptions.announceBars);
        }
    }

    std::map<juce::int32, TempoPreview> planTempoPreviews (const PlanContext& context)
    {
        const auto& timeline = context.timeline;
        const auto& changes = timeline.tempoChanges;
        const auto firstBar = context.firstBar;
        const auto lastBar = context.lastBar;

        std::map<juce::int32, TempoPreview> previews;
        const auto changeBars = collectBarTempoChanges (timeline, firstBar);

        for (size_t i = 1; i < changes.size(); ++i)
        {
            const auto& change = changes[i];

            if (change.bar < firstBar || change.bar > lastBar || ! (change.beatInBar <= barStartBeatTolerance))
                continue;

            if (change.bar - 1 < 1 || changeBars.count (change.bar) == 0)
                continue;

            recordTempoPreview (previews, context, change.bar - 1, change.bar,
                                timeline.tempoAtBar (change.bar - 1).first, announcedTempo (change));
        }

        for (const auto& [bar, midBar] : collectMidBarTempoChanges (timeline, firstBar, lastBar))
            if (bar - 1 >= 1)
                recordTempoPreview (previews, context, bar - 1, bar, midBar.oldBpm, midBar.newBpm);

        return previews;
    }

    void appendTimeSignaturePreviews (CueList& cues,
                                      const PlanContext& context,
                                      const PreviewCueOptions& previewOptions,
                                      AnnouncementLanguage language)
    {
        const auto& timeline = context.timeline;
        const auto& changes = timeline.timeSigChanges;

        // Several changes on one bar: the last listed one counts.
        std::map<juce::int32, const TimeSigChange*> changeOfBar;

        for (size_t i = 1; i < changes.size(); ++i)
            if (changes[i].bar >= context.firstBar && changes[i].bar <= context.lastBar)
                changeOfBar[changes[i].bar] = &changes[i];

        for (const auto& [bar, change] : changeOfBar)
        {
            // The preview may fall before the first cue bar and before the custom start bar.
            const auto previewBar = bar - 1;

            if (previewBar < 1)
                continue;

            if (std::make_pair (change->num, change->den) == timeline.timeSignatureAtBar (previewBar))
                continue;

            appendCue (cues,
                       timeline,
                       previewBar,
                       CueKind::timeSignaturePreview,
                       timeSignatureWords (change->num, change->den, language),
                       formatTimeSignature (change->num, change->den),
                       timeSignatureAtomKeys (change->num, change->den, language),
                       previewOptions.announceTimeSigPreview);
        }
    }
} // namespace

//==============================================================================
CueList buildCueList (const Timeline& timelineToPlan,
                      BarReadingMode mode,
                      const BarAnnouncementOptions& barOptions,
                      const PreviewCueOptions& previewOptions,
                      AnnouncementLanguage language)
{
    if (! timelineToPlan.isValid())
        return {};

    std::optional<Timeline> copy;
    const auto& timeline = preparedTimeline (timelineToPlan, copy);

    auto lastBar = timeline.totalBars;

    if (barOptions.useCustomEndBar)
        lastBar = std::min (lastBar, barOptions.customEndBar);

    PlanContext context { timeline, timeline.firstCueBar(), lastBar, {} };

    for (const auto& change : timeline.tempoChanges)
    {
        if (! (change.beatInBar > lateInBarBeat) || std::isnan (change.bpm))
            continue;

        const auto [entry, inserted] = context.lowestLateTempo.emplace (change.bar, change.bpm);

        if (! inserted)
            entry->second = std::min (entry->second, change.bpm);
    }

    CueList cues;
    appendBarCues (cues, context, mode, barOptions, language);

    const auto tempoPreviews = planTempoPreviews (context);
    appendTimeSignaturePreviews (cues, context, previewOptions, language);

    for (const auto& [bar, preview] : tempoPreviews)
        appendCue (cues,
                   timeline,
                   bar,
                   CueKind::tempoPreview,
                   tempoChangeWord (preview.oldBpm, preview.newBpm, language),
                   tempoChangeWord (preview.oldBpm, preview.newBpm, language),
                   tempoAtomKeys (preview.oldBpm, preview.newBpm, language),
                   previewOptions.announceTempoPreview);

    std::sort (cues.begin(), cues.end(), cueOrderLess);
    return cues;
}

//==============================================================================
std::set<juce::int32> collectBarTempoChanges (const Timeline& timelineToScan, juce::int32 fromBar)
{
    std::set<juce::int32> bars;

    if (! timelineToScan.isValid() || timelineToScan.tempoChanges.empty())
        return bars;

    std::optional<Timeline> copy;
    const auto& timeline = preparedTimeline (timelineToScan, copy);

    // Bar-start changes, thinned inside ramps: a run starts with an announced step; inside it only
    // sharp steps are announced, and two quiet steps end it.
    auto inRun = false;
    auto quietSteps = 0;
    const auto firstBar = std::max<juce::int64> (fromBar, 2);
    auto previousTempo = timeline.tempoAtBar (static_cast<juce::int32> (firstBar - 1)).first;

    for (auto bar = firstBar; bar <= timeline.totalBars; ++bar)
    {
        const auto tempo = timeline.tempoAtBar (static_cast<juce::int32> (bar)).first;
        const auto step = std::abs (tempo - previousTempo);
        previousTempo = tempo;

        if (step <= tempoStepTolerance)
            continue;

        if (inRun && step < sharpTempoStep)
        {
            if (step < quietTempoStep)
            {
                if (++quietSteps >= quietStepsEndingARun)
                    inRun = false;
            }
            else
            {
                quietSteps = 0;
            }

            continue;
        }

        bars.insert (static_cast<juce::int32> (bar));
        inRun = true;
        quietSteps = 0;
    }

    // Sharp steps after a bar's first beat (no upper bound on the bar).
    const auto& changes = timeline.tempoChanges;

    for (size_t i = 1; i < changes.size(); ++i)
    {
        const auto& change = changes[i];

        if (change.bar >= fromBar && change.beatInBar > barStartBeatTolerance
            && std::abs (change.bpm - timeline.tempoBefore (change)) >= sharpTempoStep)
            bars.insert (change.bar);
    }

    return bars;
}

std::map<juce::int32, MidBarTempoChange> collectMidBarTempoChanges (const Timeline& timelineToScan, juce::int32 fromBar, juce::int32 toBar)
{
    std::map<juce::int32, MidBarTempoChange> result;

    std::optional<Timeline> copy;
    const auto& timeline = preparedTimeline (timelineToScan, copy);
    const auto& changes = timeline.tempoChanges;

    for (size_t i = 1; i < changes.size(); ++i)
    {
        const auto& change = changes[i];

        if (change.bar < fromBar || change.bar > toBar || ! (change.beatInBar > barStartBeatTolerance))
            continue;

        // The announced tempo is measured here (the bar-start rules measure the played one).
        const auto oldBpm = timeline.tempoBefore (change);
        const auto newBpm = announcedTempo (change);
        const auto delta = std::abs (newBpm - oldBpm);

        if (! (delta >= sharpTempoStep))
            continue;

        const auto existing = result.find (change.bar);

        if (existing != result.end() && ! (delta > existing->second.delta + tempoStepTolerance))
            continue;

        result[change.bar] = { change.bar, oldBpm, newBpm, delta };
    }

    return result;
}

//==============================================================================
std::vector<CueTextPreviewRow> buildCueTextPreview (const CueList& cues, const Timeline& timelineToShow)
{
    std::map<juce::int32, juce::String> textOfBar;

    for (const auto& cue : cues)
    {
        auto words = cue.spokenText;

        if (! cue.enabled)
            words << utf8 ("（静音）");

        auto& text = textOfBar[cue.bar];

        if (text.isNotEmpty())
            text << utf8 (" · ") << words;
        else
            text = words;
    }

    std::optional<Timeline> copy;
    const auto valid = timelineToShow.isValid();
    const auto& timeline = valid ? preparedTimeline (timelineToShow, copy) : timelineToShow;

    std::set<juce::int32> bars;

    if (valid)
    {
        const auto first = static_cast<juce::int64> (timeline.analysisStartBar);
        const auto last = std::min<juce::int64> (first + previewRowCount - 1, timeline.totalBars);

        for (auto bar = first; bar <= last; ++bar)
            bars.insert (static_cast<juce::int32> (bar));
    }

    for (const auto& [bar, text] : textOfBar)
        if (text.isNotEmpty())
            bars.insert (bar);

    std::vector<CueTextPreviewRow> rows;
    rows.reserve (bars.size());

    for (const auto bar : bars)
    {
        CueTextPreviewRow row;
        row.bar = bar;

        if (valid)
            row.summary = barSummaryText (timeline, bar);

        if (const auto text = textOfBar.find (bar); text != textOfBar.end())
            row.text = text->second;

        rows.push_back (std::move (row));
    }

    return rows;
}

juce::String barSummaryText (const Timeline& timeline, juce::int32 bar)
{
    if (! timeline.isValid() || bar <= 0)
        return {};

    const auto [num, den] = timeline.timeSignatureAtBar (bar);
    return formatBpm (timeline.tempoAtBar (bar).first) + utf8 (" · ") + formatTimeSignature (num, den);
}

//==============================================================================
std::vector<SpeechAtom> listAllSpeechAtoms (AnnouncementLanguage language)
{
    std::vector<SpeechAtom> atoms;

    // A one-digit number reads as exactly one word with exactly one key.
    for (const auto mode : { BarReadingMode::standard, BarReadingMode::tactical })
        for (int digit = 0; digit <= 9; ++digit)
            atoms.push_back ({ barNumberAtomKeys (digit, mode, language)[0], numberToDigitWords (digit, mode, language) });

    for (juce::int32 n = 1; n <= largestSpokenTimeSignatureNumber; ++n)
        atoms.push_back ({ timeSignatureNumberAtomKey (n, language), timeSignatureNumberWord (n, language) });

    atoms.push_back ({ timeSignatureBeatAtomKey (language), timeSignatureBeatWord (language) });

    // One speed-up and one slow-down give the two tempo words.
    for (const auto newBpm : { 130.0, 110.0 })
        atoms.push_back ({ tempoAtomKeys (120.0, newBpm, language)[0], tempoChangeWord (120.0, newBpm, language) });

    return atoms;
}
