#pragma once

#include <juce_core/juce_core.h>

/** Where the code of this plug-in lives: the shared object of a VST3 or LV2 bundle, or the
    standalone executable. Resources shipped beside the code (the speech pack) are found from it.
*/
namespace ModulePath
{
    /** The file of the loaded module that holds this code, symbolic links resolved. */
    juce::File currentModuleFile();

    /** The "Resources" folder that belongs to a module file: normally the "Resources" folder inside
        the parent of the module's folder (a VST3 bundle's Contents/Resources for
        Contents/x86_64-linux/Cuewright.so; Release/Resources for Release/Standalone/Cuewright).

        An LV2 bundle keeps its module directly in the bundle folder (a folder whose name ends in
        ".lv2"); the parent of that is the user's plug-in folder, which is not ours to fill, so for
        such a module the "Resources" folder inside the bundle is used. A default File gives a
        default File. */
    juce::File resourcesFolderFor (const juce::File& moduleFile);

    /** resourcesFolderFor (currentModuleFile()). Any thread. */
    juce::File resourcesFolder();
} // namespace ModulePath
