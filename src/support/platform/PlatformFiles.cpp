/*
 * Wraps stat and realpath for juce::File paths. isRegularFile checks the file type after links are
 * followed. realPath resolves the longest existing prefix with realpath and puts the missing tail
 * back on. liesInside compares two paths resolved that way. A default File gives false or a
 * default File without asking the system.
 */
#include "support/platform/PlatformFiles.h"

#include <climits>
#include <optional>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
    /** realpath (3) of an existing path; nothing when the path cannot be resolved. */
    std::optional<juce::String> resolveExisting (const juce::String& path)
    {
        char resolved[PATH_MAX];

        if (::realpath (path.toRawUTF8(), resolved) == nullptr)
            return std::nullopt;

        return juce::String (juce::CharPointer_UTF8 (resolved));
    }
} // namespace

namespace PlatformFiles
{
    bool isRegularFile (const juce::File& file)
    {
        if (file.getFullPathName().isEmpty())
            return false;

        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }

    juce::File realPath (const juce::File& file)
    {
        if (file == juce::File())
            return {};

        // Climb to the deepest part that exists, resolve it, and put the rest back on.
        juce::StringArray missing;
        auto existing = file;

        for (;;)
        {
            if (const auto resolved = resolveExisting (existing.getFullPathName()))
            {
                auto result = juce::File (*resolved);

                // missing holds names deepest first, so it is walked backwards. For /a/b/c where
                // only /a exists, missing is [c, b], and b is appended before c.
                for (int i = missing.size(); --i >= 0;)
                    result = result.getChildFile (missing[i]);

                return result;
            }

            const auto parent = existing.getParentDirectory();

            // The root is its own parent, so if not even the root resolves, the path is returned
            // unchanged.
            if (parent == existing)
                return file;

            missing.add (existing.getFileName());
            existing = parent;
        }
    }

    bool liesInside (const juce::File& file, const juce::File& folder)
    {
        if (file == juce::File() || folder == juce::File())
            return false;

        return realPath (file).isAChildOf (realPath (folder));
    }
} // namespace PlatformFiles
