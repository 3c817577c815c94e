#pragma once

#include "support/ReleaseFeed.h"
#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CuewrightAudioProcessor;

/** What a manual update check keeps until its result arrives. Copied into the posted message that
    handles the result one turn of the message loop later. */
struct ManualUpdateCheckRequest
{
    /** Not owned. Held weakly: the parent may be destroyed before the result is handled, and a
        dialog must then not be placed over it. */
    juce::Component::SafePointer<juce::Component> parent;
    bool parentGiven = false; ///< a parent was given: once it is gone, no dialog is shown
    CuewrightAudioProcessor* processor = nullptr;
    ThemePalette palette;
    float scale = 1.0f;
    std::function<void (const UpdateInfo&)> onUpdateAvailable; ///< may be empty: the offer is shown then
    std::function<void()> onCheckFinished;                     ///< may be empty
};
