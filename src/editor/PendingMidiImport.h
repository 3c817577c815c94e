#pragma once

#include "engine/Timeline.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The editor's record of the one MIDI import in flight. The import is applied once both the
    result has arrived and the user has confirmed the import notice (or the notice is off), in
    whichever order they come. */
struct PendingMidiImport
{
    juce::int32 requestId = 0;          ///< the import's number
    juce::String path;                  ///< the dropped file
    std::optional<Timeline> timeline;   ///< the imported timeline once the result has come
    juce::String error;                 ///< the result's error text; empty until then
    bool resultReady = false;           ///< the MidiImportResult has arrived
    bool noticeAccepted = false;        ///< the user confirmed the notice, or the notice is off
    bool cancelled = false;             ///< the user cancelled the notice
    bool replacesSession = false;       ///< the user agreed to replace the stored timeline; the
                                        ///< session is cleared only when the new one is applied
    juce::uint32 sessionGeneration = 0; ///< the processor's session generation the user was asked
                                        ///< about; the import is applied only while it holds
};
