#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Copies a cue track into `target`, a file of a slot the caller holds: written beside it under a
    hidden temporary name and put in place only once complete, so that the target is never found
    half written. Reads and writes a block at a time and stops as soon as `keepGoing` says no,
    leaving nothing behind. The source must be a regular file (opening anything else may block).
    False when it stopped or failed (unreadable source, full disk). Not for the audio thread or the
    message thread: it reads the whole file. */
bool copyCueTrack (const juce::File& source, const juce::File& target, const std::function<bool()>& keepGoing);
