#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** An exclusive lock on a file, taken without waiting and held while the object lives. Nobody else
    takes it meanwhile: no other process, and no other lock object of this process (the lock belongs
    to the open file, not to the process, as flock's locks do). The system lets it go when the
    process ends, however it ends, a crash included.

    The file exists only while it is locked: it is made when the lock is taken and removed when the
    lock is let go (a lock left behind by a process that died is taken over by the next taker).
    A taker that finds the file removed or replaced under it after locking tries again, so two
    takers never both hold the file of one path.

    POSIX. Any thread; it touches the file system, so keep it off the audio thread.
*/
class ExclusiveFileLock
{
public:
    enum class Outcome
    {
        taken,         ///< this object holds the lock
        heldElsewhere, ///< another process, or another object of this one, holds it
        failed         ///< the file could not be made or opened (no folder, no permission, a link at its name)
    };

    /** Locks `file`, making it (mode 0600) when missing; never follows a link at its name. The
        folder must exist. Null unless the outcome is `taken`. */
    static std::unique_ptr<ExclusiveFileLock> take (const juce::File& file, Outcome& outcome);

    /** Removes the file (when it is still the locked one) and lets the lock go. */
    ~ExclusiveFileLock();

    /** Whether the file's path still names the locked file: false once somebody removed it (its
        folder deleted, say) or put another file in its place, when another taker may hold the path. */
    bool isStillAtItsPath() const;

    juce::File getFile() const { return file; }

private:
    ExclusiveFileLock (const juce::File& lockedFile, int openDescriptor)
        : file (lockedFile), descriptor (openDescriptor) {}

    const juce::File file;
    const int descriptor;

    JUCE_DECLARE_NON_COPYABLE (ExclusiveFileLock)
};
