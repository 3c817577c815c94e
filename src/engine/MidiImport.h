#pragma once

#include "engine/MidiBarGrid.h"
#include "engine/MidiTempoMap.h"
#include "engine/Timeline.h"
#include "engine/TimelineRule.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

/*  Reading a project's bar grid from a Standard MIDI File (format 0, 1 or 2, ticks per quarter
    note): the tempo, time-signature and marker meta events decide where bar 1 starts and how long
    every bar is; the bars are laid out on the sample grid of a given sample rate. Notes play no
    part, except that the last event of the file ends the timeline.
*/

/** The outcome of a MIDI import: a valid timeline, or no timeline and a localised error text.
    A plain value. */
struct MidiImportResult
{
    std::optional<Timeline> timeline; ///< present only on success, and then valid
    juce::String error;               ///< empty on success
};

/** Bounds on what one import reads, far above any real project; a file beyond them is refused
    with an error text instead of taking unbounded time or memory. */
struct MidiImportLimits
{
    /** Bytes of the file ("Cannot read MIDI file" beyond). */
    static constexpr juce::int64 maximumFileBytes = 64 * 1024 * 1024;

    /** Events of all tracks together, notes included ("Cannot read MIDI file" beyond). */
    static constexpr juce::int64 maximumEvents = 2'000'000;

    /** Bars from tick 0 to the last event, bars before bar 1 included ("Imported timeline is
        invalid" beyond): what the plug-in keeps of any timeline. */
    static constexpr juce::int64 maximumBars = TimelineRule::maximumBars;

    /** Tempo changes of the timeline, after those that change nothing are left out: what the
        plug-in keeps of any timeline. */
    static constexpr juce::int64 maximumTempoChanges = TimelineRule::maximumTempoChanges;
};

/** One event of a file with its time stamp in file ticks (truncated to an integer). */
struct MidiTickEvent
{
    juce::int64 tick = 0;
    juce::MidiMessage message;
};

/** A marker's bar and beat, as a marker text such as "1.1" or "3 2" gives them. */
struct MarkerBarBeat
{
    int bar = 0;
    int beat = 0;
};

//==============================================================================
/** Reads the file at `path` and lays out its bars at `sampleRate` (samples per second).

    Bar 1 starts at the first marker that reads bar 1 beat 1 (as "1.1" or "1 1"), else at the first
    time signature when none lies at tick 0, else at tick 0; the bars before it are numbered 0, -1,
    and so on. Without tempo events the file runs at 120 BPM; without time signatures in 4/4.

    Of several tempo events on one tick only the last is kept (the others move no sample).

    Errors (in the interface language of the moment): a sample rate no host runs at
    (Timeline::isUsableSampleRate); an empty path, a folder or no file ("MIDI file not found"); a
    file that cannot be opened or read, or is beyond MidiImportLimits; not a Standard MIDI File;
    SMPTE time division; no events; no bar; a timeline the plug-in does not keep (TimelineRule:
    not valid, too many bars, too many tempo changes, longer than a cue track can hold at
    `sampleRate`, or not consistent with its bars), the rule the record pass and the restore of a
    saved project apply as well. So whatever is accepted is saved and restored as the same
    timeline.

    Touches nothing but the file: safe on any thread. Blocks while it reads the file.
*/
MidiImportResult importMidiTimeline (const juce::String& path, double sampleRate);

/** Every event of every track, in track order and within a track in sequence order, then stably
    sorted by tick (events on one tick keep that order). The file's time stamps must still be in
    ticks. */
std::vector<MidiTickEvent> collectMidiEvents (const juce::MidiFile& file);

/** The tick where bar 1 starts: the earliest marker (meta event 6) that reads bar 1 beat 1 (a
    marker text that is not valid UTF-8 reads as nothing);
    otherwise, when no time-signature event lies at tick 0 but one lies later, the earliest of those;
    otherwise 0. `sortedEvents` ascending by tick. */
juce::int64 findBarOneAnchorTick (const std::vector<MidiTickEvent>& sortedEvents);

/** The bar and beat a marker text names: after trimming, two or more numbers separated by "."
    (only digits and dots), or by blanks (only digits, spaces and tabs); the first two count, each
    read from its leading digits. "1.1", "1 1", "001.01" and "1.1.0" give bar 1 beat 1; "1.",
    "Bar 1" and "1.1 Intro" give nothing. */
std::optional<MarkerBarBeat> parseMarkerBarBeat (const juce::String& text);

//==============================================================================
// What the processor logs and stores when the user accepts an imported timeline.

/** The log category of MIDI import lines. */
inline constexpr const char* midiImportLogCategory = "import";

/** The file name the import log shows: the part of the path after its last "\" or "/" (the whole
    path when it has neither). */
juce::String midiFileNameForLog (const juce::String& path);

/** The lines to append under midiImportLogCategory, in order: "MIDI <file name> | bars=<totalBars>
    | tempoChanges=<count> | tsChanges=<count>", then every line of the timeline's table that is not
    empty after trimming, trimmed. Any thread. */
juce::StringArray midiImportLogLines (const juce::String& path, const Timeline& timeline);

/** The session timeline an accepted import stores: the timeline, `recordedAtMs` (milliseconds
    since 1970 UTC) and one bar event per entry of its bar-to-sample map. */
SessionTimeline makeImportedSessionTimeline (Timeline timeline, juce::int64 recordedAtMs);
