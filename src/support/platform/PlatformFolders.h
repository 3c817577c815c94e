#pragma once

#include <juce_core/juce_core.h>

/** The per-user folders the product stores its files in. On Linux these follow the XDG rules:
    tests and sandboxed hosts redirect them through HOME, XDG_CONFIG_HOME and TMPDIR.
    A folder that cannot be determined comes back as a default-constructed juce::File, never as a
    relative path that would land in the host's working directory.
*/
namespace PlatformFolders
{
    /** The user's home (profile) folder: $HOME when it is an absolute path, else the account's. */
    juce::File userHome();

    /** The user's documents folder (XDG_DOCUMENTS_DIR or ~/Documents); it may not exist yet. */
    juce::File userDocuments();

    /** The per-user application-data folder: $XDG_CONFIG_HOME when absolute, else ~/.config. */
    juce::File applicationData();

    /** The per-user cache folder: $XDG_CACHE_HOME when absolute, else ~/.cache; it may not exist yet.
        Unlike the temporary folder it belongs to the user alone. */
    juce::File userCache();

    /** The folder for temporary files: $TMPDIR, else /tmp. */
    juce::File temporary();
} // namespace PlatformFolders
