#pragma once

#include <juce_core/juce_core.h>

/** The host transport as the editor shows it; rewritten with every audio block and copied out
    under the processor's transport lock. */
struct TransportDisplay
{
    bool isPlaying = false;
    juce::int32 displayBar = 0;      ///< the bar to show (from the custom start bar when that is on); 0 = none
    juce::int32 hostBar = 0;         ///< the resolved project bar (1-based); 0 = none
    bool customStartApplied = false;
    juce::String bpmText;            ///< "--" when the host gives no tempo; empty before the first block
    juce::String timeSigText;        ///< "--/--" when the host gives none; empty before the first block
    double bpm = 120.0;
    bool hasBpm = false;
    double ppqPosition = 0.0;        ///< quarter notes, of the last block that had a position
    bool hasPpqPosition = false;
    bool pastTimelineEnd = false;
    bool atProjectStart = false;
    bool displayBarValid = false;
};
