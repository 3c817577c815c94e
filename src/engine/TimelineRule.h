#pragma once

#include "engine/Timeline.h"

/** What the plug-in keeps of a timeline, whatever made it: a record pass, a MIDI import or a saved
    project. One rule for all three, so that a timeline the user is given is saved with the project
    and comes back from it as it was, and every timeline kept can be rendered:
    - valid (Timeline::isValid) at a sample rate hosts run (Timeline::isUsableSampleRate);
    - at most maximumBars bars, counted as Timeline::spannedBars counts them (bars before bar 1
      included);
    - no longer than one cue track can hold (CueTrackLimits);
    - at most maximumTempoChanges tempo changes, and at most Timeline::maximumTempoChangesPerBar
      per bar on average;
    - consistent with its own bars (Timeline::isConsistent).
    Any thread; costs time in step with the timeline's lists.
*/
struct TimelineRule
{
    /** The most bars a timeline may span: far above any real project. */
    static constexpr juce::int64 maximumBars = 200'000;

    /** The most tempo changes in all. Every one is saved with the project, whenever the host saves
        it: at this many the state grows by about 4.5 MB and takes a few tenths of a second to
        write. A ramp written as a tempo event on every 64th note through 780 bars of 4/4 (26
        minutes at 120 BPM) fits. */
    static constexpr juce::int64 maximumTempoChanges = 50'000;

    enum class Verdict
    {
        kept,
        invalid,    ///< no bars, no samples or no sample rate
        sampleRate, ///< a rate no host runs at
        tooManyBars,
        tooLong, ///< longer than a cue track can hold
        tooManyTempoChanges,
        inconsistent ///< lists out of order or beyond its bars, or a length beyond its last bar
    };

    static Verdict judge (const Timeline& timeline);

    /** The verdict for a log line (English), with the figures that decided it. */
    static juce::String describe (Verdict verdict, const Timeline& timeline);
};
