#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** A folder that only this user can write into, held open by its descriptor while the object lives,
    for files that are handed to other programs (drag-out copies): nobody else can plant a file or a
    link in it, and what this process writes there is a new file of its own, never an entry that was
    already there. Every name given is a plain name directly inside the folder; no call follows a
    link at a name. POSIX; every call touches the file system, so keep it off the audio thread.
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

    /** What lies at a name (never followed if it is a link). */
    struct Entry
    {
        bool isPlainFile = false;      ///< a regular file, not a link
        bool isOurs = false;           ///< owned by this user
        juce::int64 size = 0;
        juce::int64 modifiedNs = 0;    ///< last modification, nanoseconds since 1970
        juce::int64 names = 0;         ///< hard links to the same file, this one included
    };

    /** None when nothing lies at `name`. */
    std::optional<Entry> entry (const juce::String& name) const;

    /** Every name directly inside (hidden ones included). */
    juce::StringArray names() const;

    enum class Result
    {
        done,        ///< the new name holds what was asked
        nameTaken,   ///< something already lies at the new name; it was left alone
        unsupported, ///< the file system keeps no second name for a file (no hard links)
        failed       ///< nothing was done (unreadable source, full disk, ...); nothing left behind
    };

    /** Creates the new file `name` holding the bytes of `source`, its modification time set to the
        source's; never opens an existing entry and never follows a link at `name`. */
    Result writeCopy (const juce::String& name, const juce::File& source) const;

    /** Gives the plain file of this user's at `existing` the second name `newName` (a hard link,
        which takes no space); never replaces what lies at `newName`. */
    Result link (const juce::String& existing, const juce::String& newName) const;

    /** Renames `from` to `to`: with `replace` whatever lies at `to` goes (a file still linked
        elsewhere keeps its other names); without, nameTaken when something lies there. */
    Result rename (const juce::String& from, const juce::String& to, bool replace) const;

    /** Removes the name (a file or a link, never a folder's content). */
    bool remove (const juce::String& name) const;

    /** A small plain text file of this user's (at most maximumBytes); none otherwise. */
    std::optional<juce::String> readText (const juce::String& name, int maximumBytes = 4096) const;

    /** Replaces `name` with a new file holding the text (written beside it, then renamed). */
    bool writeText (const juce::String& name, const juce::String& text) const;

private:
    juce::File folder;
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (PrivateFolder)
};
