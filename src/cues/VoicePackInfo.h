#pragma once

#include "engine/CueSettings.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** One row of the voice-pack list shown by the editor and the settings page. */
struct VoicePackInfo
{
    SpeechVoicePack voice = SpeechVoicePack::male;
    juce::String displayName;     // in the interface language of the moment the list was made
    juce::String promptBatchName; // the voice's entry name in the pack
    bool installed = false;
};

/** Two rows, male first, then female. A voice counts as installed only when the pack is usable
    (it holds the male voice) and holds the voice's entry.

    Loads the speech pack on first use, which blocks until the load has finished: on the message
    thread call it only once SpeechPackRegistry::isLoadFinished () is true (warm the registry on a
    background job first). */
std::vector<VoicePackInfo> listVoicePacks();

/** listVoicePacks () once the speech pack's one load has finished; nothing while it has not (not
    started, or still running on its background job), so the message thread never waits for it.
    Start the load with SpeechPackRegistry::warm () on a background job. Any thread. */
std::optional<std::vector<VoicePackInfo>> listVoicePacksIfLoaded();
