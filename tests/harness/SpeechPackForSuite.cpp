/*
 * Points the process at a given speech pack and starts or redoes the registry's load, whichever
 * applies.
 */
#include "harness/SpeechPackForSuite.h"

#include "cues/SpeechPackFile.h"
#include "cues/SpeechPackRegistry.h"

void useSpeechPackForSuite (const juce::File& pack)
{
    overrideSpeechPackFile (pack);

    if (SpeechPackRegistry::isLoadFinished())
        loadSpeechPack (pack);
    else
        SpeechPackRegistry::warm();
}
