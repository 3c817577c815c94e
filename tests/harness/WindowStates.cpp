/*
 * Names the window states the tests use and builds each one on a processor through its public
 * calls. The recorded, generating and error states first store a steady timeline, then set the
 * matching stage and message. The ready state writes a tone cue track and restores the session
 * with it, keeping the processor's render settings read back from its saved state.
 */
#include "harness/WindowStates.h"

#include "engine/MidiImport.h"
#include "harness/PlaybackProject.h"
#include "harness/SteadyTimeline.h"
#include "support/EngineTexts.h"

#include <cmath>
#include <iterator>

namespace
{
// Indexed by the enum's value, so this order must match ShownState's.
const char* const stateNames[] = { "idle", "recorded", "generating", "ready", "error" };

// Stores a steady timeline of `bars` bars, then sets the Recorded stage.
void storeRecordedTimeline (CuewrightAudioProcessor& processor, juce::int32 bars)
{
    processor.storeSessionTimeline (makeImportedSessionTimeline (steadyTimeline (bars), 0));
    processor.setStage (WorkflowState::Recorded, textTimelineImportedFromMidi());
}

/** One short, decaying 880 Hz tone at the start of every bar: what a spoken cue looks like in the
    waveform, without the speech pack. */
juce::AudioBuffer<float> toneTrack (const Timeline& timeline)
{
    juce::AudioBuffer<float> track (1, (int) timeline.totalSamples);
    track.clear();

    // The maximum with 1 avoids a division by zero for an empty timeline. At 48 kHz and 96000
    // samples a bar, the tone is min(24000, 16800) = 16800 samples long.
    const auto samplesPerBar = (int) (timeline.totalSamples / juce::jmax (1, timeline.totalBars));
    // Capping the tone at a quarter of a bar keeps each tone inside its own bar.
    const auto toneLength = juce::jmin (samplesPerBar / 4, (int) (0.35 * timeline.sampleRate));

    for (int bar = 0; bar < timeline.totalBars; ++bar)
        for (int i = 0; i < toneLength; ++i)
        {
            const auto t = (double) i / timeline.sampleRate;
            // At 0.35 s the envelope has fallen to about e^-2.8, roughly 0.06 of its start.
            const auto envelope = std::exp (-8.0 * t);
            // Peaks stay at or below 0.6, so the waveform never reaches full scale.
            track.setSample (0, bar * samplesPerBar + i, (float) (0.6 * envelope * std::sin (juce::MathConstants<double>::twoPi * 880.0 * t)));
        }

    return track;
}

/** The processor's own "render" settings as its saved state holds them. */
juce::var currentRenderSettings (CuewrightAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The "render" property is read back from the JSON state, so the restore below keeps the
    // processor's own settings.
    return juce::JSON::parse (state.toString()).getProperty ("render", {});
}
} // namespace

juce::String shownStateName (ShownState state)
{
    // Valid only for the five enum values, which index the name table directly.
    return stateNames[(int) state];
}

bool shownStateFromName (const juce::String& name, ShownState& state)
{
    // The name match ignores case, so "Ready" and "READY" both find the ready state.
    for (int i = 0; i < (int) std::size (stateNames); ++i)
        if (name.equalsIgnoreCase (stateNames[i]))
        {
            state = static_cast<ShownState> (i);
            return true;
        }

    return false;
}

bool putWindowInState (CuewrightAudioProcessor& processor, CuewrightAudioProcessorEditor& editor, ShownState state, juce::int32 bars)
{
    switch (state)
    {
        // A fresh processor is already idle, so nothing is done.
        case ShownState::idle:
            return true;

        case ShownState::recorded:
            storeRecordedTimeline (processor, bars);
            return true;

        case ShownState::generating:
            storeRecordedTimeline (processor, bars);
            processor.setStage (WorkflowState::Generating, textGeneratingSpeech());
            // Only the display is started; no generation runs, so the window stays in this state
            // until something changes it.
            editor.beginGeneratingDisplay();
            return true;

        case ShownState::error:
            storeRecordedTimeline (processor, bars);
            processor.setStage (WorkflowState::Error, textSpeechGenerationFailed());
            return true;

        case ShownState::ready:
        {
            const auto timeline = makeImportedSessionTimeline (steadyTimeline (bars), 0);
            constexpr juce::int32 slot = 1;

            // A default File from writeCueTrack means the write failed, and the state cannot be
            // built.
            if (writeCueTrack (slot, toneTrack (timeline), timeline.sampleRate, 16) == juce::File())
                return false;

            return restoreSessionWithCueTrack (processor, timeline, slot, currentRenderSettings (processor));
        }
    }

    // Reached only by a value outside the enum.
    return false;
}
