#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CuewrightAudioProcessorEditor;

/** A delayed end of the busy overlay, scheduled so that the overlay shows for at least 300 ms. It
    does nothing when the editor is gone or a newer request has shown the overlay since (the busy
    request count changed); its follow-up is then dropped. */
struct BusyOverlayFinish
{
    juce::Component::SafePointer<CuewrightAudioProcessorEditor> editor;
    juce::int32 requestCount = 0; ///< the editor's busyRequestCount when it was scheduled
    std::function<void()> followUp;
};
