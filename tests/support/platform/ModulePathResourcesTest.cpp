#include "support/platform/ModulePath.h"

#include <gtest/gtest.h>

TEST (ModulePathResources, EachBuiltFormatFindsItsOwnResourcesFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        // VST3: the bundle's Contents/Resources.
        { "/home/ana/.vst3/Cuewright.vst3/Contents/x86_64-linux/Cuewright.so", "/home/ana/.vst3/Cuewright.vst3/Contents/Resources" },
        // Standalone: Resources beside the application's folder.
        { "/opt/build/Release/Standalone/Cuewright", "/opt/build/Release/Resources" },
        // LV2: the module sits in the bundle itself; the folder above is the user's plug-in folder.
        { "/home/ana/.lv2/Cuewright.lv2/libCuewright.so", "/home/ana/.lv2/Cuewright.lv2/Resources" },
        { "/home/ana/.lv2/Cuewright.LV2/libCuewright.so", "/home/ana/.lv2/Cuewright.LV2/Resources" },
    };

    for (const auto& [module, resources] : cases)
        EXPECT_EQ (ModulePath::resourcesFolderFor (juce::File (module)).getFullPathName(), juce::String (resources)) << module;

    EXPECT_EQ (ModulePath::resourcesFolderFor ({}), juce::File());
}

TEST (ModulePathResources, TheRunningModuleHasAResourcesFolderPath)
{
    const auto resources = ModulePath::resourcesFolder();
    EXPECT_EQ (resources.getFileName(), "Resources");
    EXPECT_EQ (resources, ModulePath::resourcesFolderFor (ModulePath::currentModuleFile()));
}
