#pragma once

#include <juce_core/juce_core.h>

/** Counts bars from the host's bar-start positions (quarter notes). */
struct BarCounter
{
    double lastBarStartPpq = -1.0;
    double lastPpq = -1.0;
    juce::int32 bar = 0;
    bool hasBar = false;
    bool nearBarStart = false;

    void reset() noexcept { *this = BarCounter(); }
};
