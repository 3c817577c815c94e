#pragma once

#include "support/platform/SystemFontFolders.h"

#include <juce_core/juce_core.h>

/** Font files for the font tests: the embedded faces' sources in the tree and the system's
    Chinese face, which tools/install-dependencies.sh installs (fonts-wqy-microhei). */
namespace UiFontsTestSupport
{
    inline juce::File embeddedFontFile (const char* fileName)
    {
        return juce::File (CUEWRIGHT_SOURCE_DIR).getChildFile ("resources/fonts").getChildFile (fileName);
    }

    inline juce::MemoryBlock embeddedFontBytes (const char* fileName)
    {
        juce::MemoryBlock bytes;
        embeddedFontFile (fileName).loadFileAsData (bytes);
        return bytes;
    }

    inline juce::File systemChineseFont()
    {
        return juce::File ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    }

    /** Font folders of the test's own, searched instead of the system's while it lives. */
    class ScopedFontFolders
    {
    public:
        explicit ScopedFontFolders (int numberOfFolders = 1)
        {
            const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("font-folders", {}, false);

            for (int i = 0; i < numberOfFolders; ++i)
            {
                folders.add (root.getChildFile ("fonts" + juce::String (i)));
                folders.getReference (i).createDirectory();
            }

            SystemFontFolders::setFontFoldersForTesting (folders);
        }

        ~ScopedFontFolders() { SystemFontFolders::setFontFoldersForTesting (std::nullopt); }

        /** Puts a font file at a package's path below one of the folders. */
        void install (const juce::File& source, const juce::String& packagePath, int folder = 0) const
        {
            const auto target = folders[folder].getChildFile (packagePath);
            target.getParentDirectory().createDirectory();
            source.copyFileTo (target);
        }

        juce::File folder (int index = 0) const { return folders[index]; }

    private:
        juce::Array<juce::File> folders;

        JUCE_DECLARE_NON_COPYABLE (ScopedFontFolders)
    };
} // namespace UiFontsTestSupport
