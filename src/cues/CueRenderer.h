#pragma once

#include "cues/Cue.h"
#include "cues/CuePlacement.h"
#include "engine/CueSettings.h"
#include "engine/Timeline.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

class SpeechLibrary;
struct CueTrackPeaks;

/*  The cue renderer: turns a cue list into the cue track, a 16-bit mono WAV exactly as long as the
    timeline (totalSamples samples at its sample rate), with the voice clips of every cue laid bar
    by bar on a grid of eighth notes, sixteenth notes or equal slots (see placeBarClips).

    Thread rule: runs on the generation thread with its own copies of the timeline and the cue list
    and a SpeechLibrary that no other thread uses. Never on the audio thread.
*/

/** Asked often while rendering; true stops the run. An empty function never aborts. */
using CueAbortPredicate = std::function<bool()>;

/** The prepared clip of one speech key at `sampleRate`: the library's clip with its quiet ends
    trimmed, cut 4 ms after its last loud sample and faded out over 7 ms. Empty on failure, with
    the library's message in `error`. */
juce::AudioBuffer<float> synthesizeAtom (const juce::String& key, SpeechLibrary& library, double sampleRate,
                                         juce::String& error);

/** The speaking order of the cues of one bar: the bar number, then the time-signature preview,
    then the tempo preview (ascending priority, then kind). */
bool barCueOrderLess (const Cue& a, const Cue& b) noexcept;

/** Renders the cues and writes the track to `output`, replacing the file there only once the
    whole track has been written and checked. Returns true when the WAV was written.

    On false `error` holds the reason in the interface language ("Invalid timeline length or
    sample rate", "Speech library is not ready", the library's message or "Cannot synthesize cue
    speech: " + the cue's words, "Cannot create output file", "Cannot create audio writer"), or
    is empty when `shouldAbort` stopped the run. On any failure the previous file at `output` is
    left exactly as it was. `output` may not be a default juce::File (no documents folder); its
    folder is created when missing. Timelines of 2^31 samples or more are refused as invalid.

    The track is streamed to disk while it is mixed: memory stays near one bar's worth of
    samples, not the track's length. When `peaks` is given (its samplesPerGroup set), the levels
    of the samples written are collected into it on the way; they are complete when this returns
    true. */
bool renderCuesToWav (const juce::File& output, const Timeline& timeline, const CueList& cues, SpeechLibrary& library,
                      juce::String& error, const CueAbortPredicate& shouldAbort, AnnouncementLanguage language,
                      CueTrackPeaks* peaks = nullptr);

/** The same track mixed into one float buffer of the timeline's length (resized here), with the
    same checks and errors as renderCuesToWav apart from the file ones. Writing this buffer in one
    call gives the very file renderCuesToWav writes. For tests, tools and small timelines. */
bool renderCuesToBuffer (juce::AudioBuffer<float>& track, const Timeline& timeline, const CueList& cues,
                         SpeechLibrary& library, juce::String& error, const CueAbortPredicate& shouldAbort,
                         AnnouncementLanguage language);
