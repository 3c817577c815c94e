/*
 * Finds the per-user and temporary folders from environment variables, with the password database
 * as a fallback for home and fixed names below home for the rest. Every variable goes through
 * absoluteFolderFromEnvironment, which throws away unset or relative values, so a fallback is
 * taken rather than a path relative to the working directory. userDocuments, applicationData and
 * userCache all rely on userHome succeeding.
 */
#include "support/platform/PlatformFolders.h"

#include <pwd.h>
#include <unistd.h>

namespace
{
    juce::File absoluteFolderFromEnvironment (const char* variable)
    {
        const auto* value = std::getenv (variable);

        // An empty value is not an absolute path either, so it also gives a default File.
        if (value == nullptr)
            return {};

        const juce::String path { juce::CharPointer_UTF8 (value) };
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }
} // namespace

namespace PlatformFolders
{
    juce::File userHome()
    {
        if (auto home = absoluteFolderFromEnvironment ("HOME"); home != juce::File())
            return home;

        if (const auto* account = getpwuid (getuid()); account != nullptr && account->pw_dir != nullptr)
        {
            const juce::String path { juce::CharPointer_UTF8 (account->pw_dir) };

            if (juce::File::isAbsolutePath (path))
                return juce::File (path);
        }

        return {};
    }

    juce::File userDocuments()
    {
        // Without a home folder the result is a default File, and JUCE's own lookup is never
        // asked.
        if (userHome() == juce::File())
            return {};

        const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        // A location that is not absolute becomes a default File, just as the environment values
        // do.
        return juce::File::isAbsolutePath (documents.getFullPathName()) ? documents : juce::File();
    }

    juce::File applicationData()
    {
        if (auto configHome = absoluteFolderFromEnvironment ("XDG_CONFIG_HOME"); configHome != juce::File())
            return configHome;

        const auto home = userHome();
        return home == juce::File() ? juce::File() : home.getChildFile (".config");
    }

    juce::File userCache()
    {
        if (auto cacheHome = absoluteFolderFromEnvironment ("XDG_CACHE_HOME"); cacheHome != juce::File())
            return cacheHome;

        const auto home = userHome();
        return home == juce::File() ? juce::File() : home.getChildFile (".cache");
    }

    juce::File temporary()
    {
        if (auto tmp = absoluteFolderFromEnvironment ("TMPDIR"); tmp != juce::File())
            return tmp;

        // /tmp is also used when TMPDIR is set but relative.
        return juce::File ("/tmp");
    }
} // namespace PlatformFolders
