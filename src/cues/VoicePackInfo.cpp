/*
 * Builds the male and female voice-pack rows from the process's speech-pack registry, with a
 * variant that answers only once its load has finished.
 */
#include "cues/VoicePackInfo.h"

#include "cues/SpeechPackRegistry.h"
#include "support/EngineTexts.h"

std::vector<VoicePackInfo> listVoicePacks()
{
    std::vector<VoicePackInfo> rows;

    for (const auto voice : { SpeechVoicePack::male, SpeechVoicePack::female })
        rows.push_back ({ voice, textVoicePackName (voice), promptBatchName (voice), isVoiceInstalled (voice) });

    return rows;
}

std::optional<std::vector<VoicePackInfo>> listVoicePacksIfLoaded()
{
    if (! SpeechPackRegistry::isLoadFinished())
        return std::nullopt;

    return listVoicePacks();
}
