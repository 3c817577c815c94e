#pragma once

#include <juce_core/juce_core.h>

/** Makes `pack` (the build's default speech pack) the process's speech pack, read or being read
    into the registry, which may still hold another test's voice. For a suite's set-up. */
void useSpeechPackForSuite (const juce::File& pack);
