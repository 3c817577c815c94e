#pragma once

#include <juce_core/juce_core.h>

/** Where the code of this plug-in lives: the shared object of a VST3 or LV2 bundle, or the
    standalone executable. Resources shipped beside the code (the speech pack) are found from it.
*/
namespace ModulePath
{
    /** The file of the loaded module that holds this code, symbolic links resolved. */
    juce::File currentModuleFile();
} // namespace ModulePath
