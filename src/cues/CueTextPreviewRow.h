#pragma once

#include <juce_core/juce_core.h>

/** One row of the cue text preview on the settings page. */
struct CueTextPreviewRow
{
    juce::int32 bar = 1;   ///< 1-based bar
    juce::String summary;  ///< the bar's tempo and signature ("120 · 4/4"); empty without a valid timeline
    juce::String text;     ///< the bar's cue texts joined by " · " in cue order, muted ones marked "（静音）"
};
