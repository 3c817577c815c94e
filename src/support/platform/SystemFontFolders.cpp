/*
 * Supplies the folders that hold system font files, which tests can replace, and expands the
 * Chinese font file names into full paths below each folder.
 */
#include "support/platform/SystemFontFolders.h"

#include <mutex>

namespace
{
    std::mutex injectedLock;
    std::optional<juce::Array<juce::File>> injectedFolders; // guarded by injectedLock
} // namespace

namespace SystemFontFolders
{
    juce::Array<juce::File> fontFolders()
    {
        {
            // The lock covers only the check and the copy returned, so the caller gets its own
            // array.
            const std::lock_guard<std::mutex> lock (injectedLock);

            if (injectedFolders.has_value())
                return *injectedFolders;
        }

        return { juce::File ("/usr/share/fonts"), juce::File ("/usr/local/share/fonts") };
    }

    void setFontFoldersForTesting (std::optional<juce::Array<juce::File>> folders)
    {
        const std::lock_guard<std::mutex> lock (injectedLock);
        injectedFolders = std::move (folders);
    }

    juce::StringArray chineseFontFiles()
    {
        return { "truetype/wqy/wqy-microhei.ttc",
                 "truetype/wqy/wqy-zenhei.ttc",
                 "truetype/droid/DroidSansFallbackFull.ttf",
                 "opentype/noto/NotoSansCJK-Regular.ttc",
                 "truetype/arphic/uming.ttc" };
    }

    juce::Array<juce::File> chineseFontCandidates()
    {
        juce::Array<juce::File> candidates;
        const auto folders = fontFolders();

        // Name-major order: 5 names in the 2 default folders make 10 candidates, with
        // wqy-microhei.ttc in /usr/share/fonts first, then in /usr/local/share/fonts.
        for (const auto& name : chineseFontFiles())
            for (const auto& folder : folders)
                candidates.add (folder.getChildFile (name));

        return candidates;
    }
} // namespace SystemFontFolders
