/*
 * Keeps an open descriptor to a folder owned by the effective user, with no group or other
 * permissions, and reaches entries only by plain names relative to that descriptor. The
 * constructor creates the folder as 0700 when absent. It refuses a symbolic link at the path, a
 * folder owned by someone else, or one whose wider permissions cannot be removed. After any
 * refusal the descriptor stays unset and every other method fails. writeCopy creates a new file
 * exclusively and removes it on any failure. holdsCopyOf compares an existing entry with a source
 * byte by byte.
 */
#include "support/PrivateFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Copying and comparing both move data in blocks of 1 << 20 = 1048576 bytes, held on the heap.
    constexpr int blockSize = 1 << 20;

    /** A name that stays inside the folder: no separators, not "." or "..". */
    bool isPlainName (const juce::String& name)
    {
        return name.isNotEmpty() && name != "." && name != ".." && ! name.containsChar ('/');
    }

    /** Reads up to `size` bytes, retrying interrupted and short reads; -1 on an error. */
    ssize_t readFully (int fd, char* data, size_t size)
    {
        size_t done = 0;

        while (done < size)
        {
            const auto got = ::read (fd, data + done, size - done);

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
                return -1;

            // At end of file the count so far is returned, so a file shorter than size gives a
            // short count rather than an error.
            if (got == 0)
                break;

            done += (size_t) got;
        }

        return (ssize_t) done;
    }

    bool writeFully (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);

            if (written < 0 && errno == EINTR)
                continue;

            // A write of zero bytes would loop for ever, so it is treated as a failure, like any
            // error other than EINTR.
            if (written <= 0)
                return false;

            data += written;
            size -= (size_t) written;
        }

        return true;
    }
} // namespace

PrivateFolder::PrivateFolder (const juce::File& folderToOpen)
    : folder (folderToOpen)
{
    // A relative path, or a root that is its own parent, leaves the folder unopened.
    if (! juce::File::isAbsolutePath (folder.getFullPathName()) || folder.getParentDirectory() == folder)
        return;

    folder.getParentDirectory().createDirectory();
    const auto path = folder.getFullPathName().toRawUTF8();

    // Made 0700 from the start (the umask can only narrow it); an existing entry is opened without
    // following a link at its own name, so a link planted there is refused, not entered.
    if (::mkdir (path, 0700) != 0 && errno != EEXIST)
        return;

    const auto fd = ::open (path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

    if (fd < 0)
        return;

    struct stat info {};

    // Permissions are narrowed only when a group or other bit is set. For example, mode 0755 gives
    // 0755 & 077 = 055, so fchmod sets 0700; if that fails, the folder is refused.
    if (::fstat (fd, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid()
        || ((info.st_mode & 077) != 0 && ::fchmod (fd, 0700) != 0))
    {
        ::close (fd);
        return;
    }

    descriptor = fd;
}

PrivateFolder::~PrivateFolder()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

bool PrivateFolder::contains (const juce::String& name) const
{
    struct stat info {};
    return isOpen() && isPlainName (name) && ::fstatat (descriptor, name.toRawUTF8(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool PrivateFolder::holdsCopyOf (const juce::String& name, const juce::File& source) const
{
    if (! isOpen() || ! isPlainName (name))
        return false;

    const auto fd = ::openat (descriptor, name.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return false;

    struct stat info {};
    // A link count of 1 means no other name refers to this file, and the sizes must match before
    // any byte is read.
    auto same = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1
                && (juce::int64) info.st_size == source.getSize();

    if (same)
    {
        juce::FileInputStream in (source);
        juce::HeapBlock<char> ours (blockSize), theirs (blockSize);
        same = in.openedOk();

        while (same)
        {
            const auto readSource = in.read (ours, blockSize);
            const auto readCopy = readFully (fd, theirs, (size_t) blockSize);

            // Each pass compares one pair of blocks. Both reads reaching the end together ends the
            // loop with same still true; any difference in count or bytes ends it false.
            if (readSource < 0 || readCopy < 0 || (ssize_t) readSource != readCopy)
                same = false;
            else if (readSource == 0)
                break;
            else
                same = std::memcmp (ours, theirs, (size_t) readSource) == 0;
        }
    }

    ::close (fd);
    return same;
}

PrivateFolder::CopyResult PrivateFolder::writeCopy (const juce::String& name, const juce::File& source) const
{
    if (! isOpen() || ! isPlainName (name))
        return CopyResult::failed;

    juce::FileInputStream in (source);

    if (! in.openedOk())
        return CopyResult::failed;

    // O_EXCL with O_NOFOLLOW: only a file this call creates is ever written, whatever lies there.
    const auto fd = ::openat (descriptor, name.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);

    // An existing entry of that name, even a link or a folder, gives nameTaken, so the caller can
    // try another name.
    if (fd < 0)
        return errno == EEXIST ? CopyResult::nameTaken : CopyResult::failed;

    juce::HeapBlock<char> block (blockSize);
    auto ok = true;

    for (;;)
    {
        const auto got = in.read (block, blockSize);

        if (got < 0)
            ok = false;

        if (got <= 0 || ! ok)
            break;

        if (! writeFully (fd, block, (size_t) got))
        {
            ok = false;
            break;
        }
    }

    // The result of close counts, since a write error may only show there. On any failure the
    // partly written file is removed by name.
    ok = ::close (fd) == 0 && ok && ! in.failedToOpen();

    if (! ok)
        ::unlinkat (descriptor, name.toRawUTF8(), 0);

    return ok ? CopyResult::written : CopyResult::failed;
}
