#pragma once

#include "cues/CueTextPreviewRow.h"

#include <vector>

/** What the settings page shows: the sample rates, the timeline table, the version, the voice pack
    and the cue text preview rows with their revision. */
struct SettingsPanelInfo
{
    double processorSampleRate = 0.0;  ///< Hz, the audio engine's
    double timelineSampleRate = 0.0;   ///< Hz, the stored timeline's; 0 without a valid timeline
    bool hasTimeline = false;
    juce::String timelineTable;        ///< empty without a valid timeline
    juce::String version;
    juce::int32 speechVoicePack = 0;
    std::vector<CueTextPreviewRow> rows;
    juce::int32 previewRevision = 0;
};
