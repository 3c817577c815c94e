#pragma once

#include <juce_core/juce_core.h>

/** A folder that only this user can write into, held open by its descriptor while the object lives,
    for files that are handed to other programs (drag-out copies): nobody else can plant a file or a
    link in it, and what this process writes there is a new file of its own, never an entry that was
    already there. POSIX; every call touches the file system, so keep it off the audio thread.
*/
class PrivateFolder
{
public:
    /** Opens `folder`, creating it with mode 0700 when it is missing (its parents are created as
        needed). Not open when the folder's own name is a symbolic link, is no folder, or belongs to
        another user; a folder of this user's that others may enter is narrowed to 0700. */
    explicit PrivateFolder (const juce::File& folder);
    ~PrivateFolder();

    bool isOpen() const noexcept { return descriptor >= 0; }
    juce::File getFile() const { return folder; }

    /** Whether anything at all (file, folder, link) lies at `name` directly inside. */
    bool contains (const juce::String& name) const;

    /** True when `name` is a plain file of this user's (not a link, no second hard link) holding
        the same bytes as `source`. */
    bool holdsCopyOf (const juce::String& name, const juce::File& source) const;

    enum class CopyResult
    {
        written,   ///< `name` now holds the bytes of `source`, in a file this process created
        nameTaken, ///< something already lies at `name`; it was left alone
        failed     ///< no copy (the source unreadable, the disk full, ...); nothing left behind
    };

    /** Creates the new file `name` and copies `source` into it; never opens an existing entry and
        never follows a link at `name`. */
    CopyResult writeCopy (const juce::String& name, const juce::File& source) const;

private:
    juce::File folder;
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (PrivateFolder)
};
