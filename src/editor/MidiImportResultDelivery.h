#pragma once

#include "engine/MidiImport.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CuewrightAudioProcessorEditor;

/** The message that carries a MIDI import result to the message thread once more, so that the
    result is never handled inside the processor's importMidiFile call. Dropped when the editor is
    gone. */
struct MidiImportResultDelivery
{
    juce::Component::SafePointer<CuewrightAudioProcessorEditor> editor;
    juce::int32 requestId = 0;
    MidiImportResult result;
};
