#pragma once

/** Sets up what the shared code expects once per fuzzing process: user folders inside a temporary
    folder (so nothing reaches the real ones) and the JUCE environment. Call at the top of
    LLVMFuzzerTestOneInput; it does its work once. */
void ensureFuzzerEnvironment();
