#pragma once

#include "engine/ProcessorStatus.h"
#include "engine/Timeline.h"

/** What a feedback report describes: the product, the host and system, and copies of the
    processor's status, timeline and transport figures at the moment the report was asked for. */
struct DiagnosticsSnapshot
{
    juce::String version;          ///< "1.5.0"
    juce::String recordBuild;      ///< empty in this version
    juce::String hostDescription;  ///< the framework's name of the host, "Unknown" when not recognised
    juce::String osText;
    double engineSampleRate = 0.0; ///< Hz
    ProcessorStatus status;
    SessionTimeline timeline;
    juce::String bpmText;
    juce::String timeSigText;
    juce::int32 displayBar = 0;
};
