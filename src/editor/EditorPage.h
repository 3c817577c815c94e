#pragma once

#include <juce_core/juce_core.h>

/** The page the editor shows. */
enum class EditorPage : juce::int32
{
    work = 0,    ///< the "Work" tab
    settings = 1 ///< the "Settings" tab (the settings panel)
};
