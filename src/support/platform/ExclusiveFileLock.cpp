#include "support/platform/ExclusiveFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** Whether the descriptor's file is the one at the path (same device and file number). */
    bool isAtPath (int descriptor, const juce::File& file)
    {
        struct stat opened {}, named {};
        return ::fstat (descriptor, &opened) == 0 && ::lstat (file.getFullPathName().toRawUTF8(), &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    }
} // namespace

std::unique_ptr<ExclusiveFileLock> ExclusiveFileLock::take (const juce::File& file, Outcome& outcome)
{
    outcome = Outcome::failed;

    if (! juce::File::isAbsolutePath (file.getFullPathName()))
        return {};

    // A holder that lets go removes the file: a taker that locked the removed file, or one another
    // taker had already replaced, tries again on the file now at the path. Each round ends with a
    // lock on the file at the path, another holder, or an error; a few rounds always do.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);

        if (descriptor < 0)
            return {};

        int locked = 0;

        do
            locked = ::flock (descriptor, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);

        if (locked != 0)
        {
            const auto heldElsewhere = errno == EWOULDBLOCK;
            ::close (descriptor);
            outcome = heldElsewhere ? Outcome::heldElsewhere : Outcome::failed;
            return {};
        }

        if (isAtPath (descriptor, file))
        {
            outcome = Outcome::taken;
            return std::unique_ptr<ExclusiveFileLock> (new ExclusiveFileLock (file, descriptor));
        }

        ::close (descriptor);
    }

    return {};
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    // Removed while still locked: a taker waiting for it finds it gone and makes a new one.
    if (isAtPath (descriptor, file))
        ::unlink (file.getFullPathName().toRawUTF8());

    ::close (descriptor);
}

bool ExclusiveFileLock::isStillAtItsPath() const
{
    return isAtPath (descriptor, file);
}
