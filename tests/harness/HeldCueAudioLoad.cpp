/*
 * Installs a hook that signals reached and then blocks on gate. release clears the hook and opens
 * gate.
 */
#include "harness/HeldCueAudioLoad.h"

#include "harness/MessagePump.h"

HeldCueAudioLoad::HeldCueAudioLoad (CuewrightAudioProcessor& p) : processor (p)
{
    // The lambda copies the shared pointers, so both events outlive this object while a hook call
    // is still waiting.
    processor.setCueAudioLoadHook ([gate = gate, reached = reached]
    {
        reached->signal();
        gate->wait (30000);
    });
}

HeldCueAudioLoad::~HeldCueAudioLoad() { release(); }

void HeldCueAudioLoad::release()
{
    processor.setCueAudioLoadHook ({});
    gate->signal();
}

bool HeldCueAudioLoad::waitUntilHeld (int timeoutMs)
{
    return MessagePump::runUntil ([this] { return reached->wait (0); }, timeoutMs);
}
