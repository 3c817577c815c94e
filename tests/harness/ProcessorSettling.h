#pragma once

#include "engine/CuewrightAudioProcessor.h"

/** Delivers the processor's results until no generation run, background job or cue audio load is
    left and delivering what they posted starts nothing more: the end state of whatever the test
    set going, however long the machine takes. False when that did not come within the time.
    Message thread. */
bool settleProcessor (CuewrightAudioProcessor& processor, int timeoutMs = 60000);
