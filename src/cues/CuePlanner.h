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
