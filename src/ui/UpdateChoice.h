#pragma once

#include <juce_core/juce_core.h>

/** The user's answer to the update offer, as UpdateAvailableContent::onChoice delivers it. */
enum class UpdateChoice : juce::int32
{
    skipVersion = 0,
    download = 1,
    later = 2
};
