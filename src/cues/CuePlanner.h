#pragma once

#include "cues/Cue.h"
#include "cues/CueTextPreviewRow.h"
#include "cues/CueWords.h"
#include "engine/CueSettings.h"
#include "engine/Timeline.h"

#include <map>
#include <set>
#include <vector>

/*  The cue planner: which bars and previews the cue track speaks, with which words and speech
    atom keys, and the cue text preview rows of the settings page.

    Bars are 1-based; sample positions are samples at the timeline's sample rate; tempi are
    quarter notes per minute.

    Thread rule: pure functions of their arguments, re-entrant, no shared state; they allocate, so
    never on the audio thread. The generation run and the preview jobs call them on their own
    copies of the timeline and the settings.
*/

//==============================================================================
/** The cues of a timeline: a bar-number cue for every announced bar (from the first cue bar to the
    custom end bar; with a custom start bar, counting restarts at 1 there and earlier bars get no
    number), a time-signature preview on the bar before each change of signature, and a tempo
    preview ("fast"/"slow") on the bar before each tempo change worth announcing. Switched-off
    announcements stay in the list as muted cues (enabled false). Sorted by cueOrderLess; empty
    for an invalid timeline. */
CueList buildCueList (const Timeline& timeline,
                      BarReadingMode mode,
                      const BarAnnouncementOptions& barOptions,
                      const PreviewCueOptions& previewOptions,
                      AnnouncementLanguage language);

/** The rows of the cue text preview, ascending by bar: the first 128 bars from the timeline's
    analysis start bar (for a valid timeline) and every bar that has cue text. A bar's text joins
    its cues' words with " · " in list order, a muted cue's words followed by "（静音）". */
std::vector<CueTextPreviewRow> buildCueTextPreview (const CueList& cues, const Timeline& timeline);

/** The tempo and signature of a bar, as "120 · 4/4" or "97.5 · 6/8"; empty for an invalid
    timeline or a bar below 1. */
juce::String barSummaryText (const Timeline& timeline, juce::int32 bar);

//==============================================================================
// The planner's tempo-change rules, public for tests and diagnostics.

/** A tempo preview planned on a bar: the tempo before the change and the one announced. */
struct TempoPreview
{
    double oldBpm = 0.0;
    double newBpm = 0.0;
};

/** A tempo change inside a bar worth previewing: the tempo before it, the announced tempo, and
    the size of the step. */
struct MidBarTempoChange
{
    juce::int32 bar = 1;
    double oldBpm = 0.0;
    double newBpm = 0.0;
    double delta = 0.0;
};

/** The bars from `fromBar` on whose start brings a tempo change worth announcing, thinned inside
    ramps (inside a run of changes only steps of 8 BPM or more count; two steps below 0.5 BPM end
    the run), plus the bars holding a step of 8 BPM or more after their first beat. Empty for an
    invalid timeline or one without tempo changes. */
std::set<juce::int32> collectBarTempoChanges (const Timeline& timeline, juce::int32 fromBar);

/** The tempo changes after the first beat of bars `fromBar` to `toBar` whose announced tempo
    differs by 8 BPM or more from the tempo before them; per bar the largest step (the first one
    listed unless a later one is more than 0.01 BPM larger). */
std::map<juce::int32, MidBarTempoChange> collectMidBarTempoChanges (const Timeline& timeline, juce::int32 fromBar, juce::int32 toBar);

//==============================================================================
/** One voice clip the planner may ask for: its speech atom key and the words it speaks. */
struct SpeechAtom
{
    juce::String key;
    juce::String text;
};

/** The largest time-signature number listed by listAllSpeechAtoms. Hosts allow numerators up to
    99 and denominators up to 64; a timeline with a larger number still gets its key, but no pack
    is expected to hold a clip for it. */
constexpr juce::int32 largestSpokenTimeSignatureNumber = 99;

/** Every speech atom the planner can ask for in the language: the digits of both reading modes,
    the time-signature numbers 1 to largestSpokenTimeSignatureNumber, the signature word and the
    two tempo words. Each key once, in a fixed order. Built from the same word and key functions
    the planner uses, so a speech pack made from this list covers every cue. */
std::vector<SpeechAtom> listAllSpeechAtoms (AnnouncementLanguage language);
