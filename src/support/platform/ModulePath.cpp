/*
 * Asks the dynamic loader which loaded object holds the address of currentModuleFile, and derives
 * the "Resources" folder from that file; resourcesFolder simply chains the two. When the loader
 * gives no usable absolute name, the running executable is used instead.
 */
#include "support/platform/ModulePath.h"

#include <dlfcn.h>

namespace ModulePath
{
    juce::File currentModuleFile()
    {
        Dl_info info {};

        // dladdr returns 0 when the address lies in no loaded object. A relative name would
        // resolve against the host's working directory, so it falls through to the executable.
        if (dladdr (reinterpret_cast<const void*> (&currentModuleFile), &info) != 0 && info.dli_fname != nullptr)
        {
            const juce::String path { juce::CharPointer_UTF8 (info.dli_fname) };

            if (juce::File::isAbsolutePath (path))
            {
                const juce::File file (path);
                return file.isSymbolicLink() ? file.getLinkedTarget() : file;
            }
        }

        return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    }
} // namespace ModulePath

namespace ModulePath
{
    juce::File resourcesFolderFor (const juce::File& moduleFile)
    {
        if (moduleFile == juce::File())
            return {};

        const auto moduleFolder = moduleFile.getParentDirectory();

        // For example, .../X.lv2/X.so has the folder X.lv2, which matches and gives
        // X.lv2/Resources.
        if (moduleFolder.getFileName().endsWithIgnoreCase (".lv2"))
            return moduleFolder.getChildFile ("Resources");

        return moduleFolder.getParentDirectory().getChildFile ("Resources");
    }

    juce::File resourcesFolder()
    {
        return resourcesFolderFor (currentModuleFile());
    }
} // namespace ModulePath
