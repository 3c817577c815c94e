/*
 * Decides whether a timeline may be kept by checking it against the rule's limits in a fixed order
 * and returning the first that fails, and turns a verdict into a log line naming the figures
 * behind it.
 */
#include "engine/TimelineRule.h"

#include "cues/CueTrackLimits.h"

TimelineRule::Verdict TimelineRule::judge (const Timeline& timeline)
{
    // Validity comes first, so the later checks never see a timeline with no bars, no samples or
    // no sample rate.
    if (! timeline.isValid())
        return Verdict::invalid;

    if (! Timeline::isUsableSampleRate (timeline.sampleRate))
        return Verdict::sampleRate;

    const auto bars = timeline.spannedBars();

    if (bars > maximumBars)
        return Verdict::tooManyBars;

    if (! CueTrackLimits::fits (timeline))
        return Verdict::tooLong;

    const auto tempoChanges = (juce::int64) timeline.tempoChanges.size();

    // The per-bar limit scales with the span: 10 bars allow at most 10 times
    // Timeline::maximumTempoChangesPerBar changes, even when that is under maximumTempoChanges.
    if (tempoChanges > maximumTempoChanges || tempoChanges > bars * Timeline::maximumTempoChangesPerBar)
        return Verdict::tooManyTempoChanges;

    // Runs only once the size limits have passed, so an oversized timeline is reported as too big,
    // not as inconsistent.
    if (! timeline.isConsistent())
        return Verdict::inconsistent;

    return Verdict::kept;
}

juce::String TimelineRule::describe (Verdict verdict, const Timeline& timeline)
{
    switch (verdict)
    {
        case Verdict::kept:
            return "kept";
        case Verdict::invalid:
            return "invalid (bars=" + juce::String (timeline.totalBars) + " samples=" + juce::String (timeline.totalSamples) + ")";
        case Verdict::sampleRate:
            return "sample rate " + juce::String (timeline.sampleRate, 1) + " Hz outside "
                   + juce::String ((int) Timeline::lowestSampleRate) + ".." + juce::String ((int) Timeline::highestSampleRate) + " Hz";
        case Verdict::tooManyBars:
            return "bars=" + juce::String (timeline.spannedBars()) + " beyond " + juce::String (maximumBars);
        case Verdict::tooManyTempoChanges:
            return "tempoChanges=" + juce::String ((juce::int64) timeline.tempoChanges.size()) + " beyond "
                   + juce::String (maximumTempoChanges) + " or " + juce::String (Timeline::maximumTempoChangesPerBar) + " a bar";
        case Verdict::tooLong:
            return "samples=" + juce::String (timeline.totalSamples) + " beyond a cue track's " + juce::String (CueTrackLimits::maximumSamples);
        case Verdict::inconsistent:
            return "inconsistent with its bars";
    }

    return {};
}
