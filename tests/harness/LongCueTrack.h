#pragma once

#include <juce_core/juce_core.h>

/** Writes the session's cue track (cueFileForNumber (number)) as 20 MB of silence: longer than a
    drag copies on the spot, so its drag-out copy must be made beforehand. Returns the track. */
juce::File writeLongCueTrack (int number);
