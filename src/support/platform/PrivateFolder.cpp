/*
 * Keeps one folder open by descriptor and resolves every later name relative to it, so each call
 * acts inside the very folder checked when the object was made. The constructor creates or opens
 * the folder without following a link at its own name. It keeps the folder only when it is a
 * folder owned by the effective user, narrowing its mode to 0700. Each member first needs an open
 * descriptor and a plain name. writeCopy and writeText create their files with O_EXCL; writeText
 * builds on rename, and link builds on entry.
 */
#include "support/platform/PrivateFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Copy buffer for writeCopy: 1048576 bytes, allocated once per call.
    constexpr int blockSize = 1 << 20;

    /** A name that stays inside the folder: no separators, not "." or "..". */
    bool isPlainName (const juce::String& name)
    {
        // "a/b", ".", ".." and the empty name are refused; ".hidden" and "a.b" pass, so hidden
        // names are allowed.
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

            // Fewer than size bytes come back only at end of file: a 10-byte file read with size
            // 4096 loops until read gives 0, then returns 10.
            if (got == 0)
                break;

            done += (size_t) got;
        }

        return (ssize_t) done;
    }

    juce::int64 nanoseconds (const timespec& time)
    {
        // The cast comes before the multiplication so the product is formed in 64 bits; 2 s and 5
        // ns give 2000000005.
        return (juce::int64) time.tv_sec * 1000000000 + (juce::int64) time.tv_nsec;
    }

    bool writeFully (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);

            if (written < 0 && errno == EINTR)
                continue;

            // A write of 0 bytes counts as failure, so the loop cannot spin without progress.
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
    // A relative path, or the root (its own parent), leaves the object unopened with descriptor
    // still -1.
    if (! juce::File::isAbsolutePath (folder.getFullPathName()) || folder.getParentDirectory() == folder)
        return;

    // The result is not checked: a missing parent makes the mkdir below fail, and the object stays
    // unopened.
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

    // Checked through the descriptor, so the tests apply to the folder actually held, not to
    // whatever the path names later. Mode 0755 gives 0755 & 077 = 055, so it is narrowed to 0700,
    // and a failed narrowing also closes it.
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
    // With AT_SYMLINK_NOFOLLOW a link counts as present even when its target is missing.
    return isOpen() && isPlainName (name) && ::fstatat (descriptor, name.toRawUTF8(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<PrivateFolder::Entry> PrivateFolder::entry (const juce::String& name) const
{
    struct stat info {};

    if (! isOpen() || ! isPlainName (name) || ::fstatat (descriptor, name.toRawUTF8(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;

    Entry found;
    found.isPlainFile = S_ISREG (info.st_mode);
    found.isOurs = info.st_uid == ::geteuid();
    found.size = (juce::int64) info.st_size;
    found.modifiedNs = nanoseconds (info.st_mtim);
    // A count above 1 means the file has another name, as link gives it.
    found.names = (juce::int64) info.st_nlink;
    return found;
}

juce::StringArray PrivateFolder::names() const
{
    juce::StringArray found;

    if (! isOpen())
        return found;

    // A descriptor of its own: reading a folder moves its position.
    const auto fd = ::openat (descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return found;

    // On success fdopendir takes fd and closedir closes it; on failure fd is closed below, so it
    // is closed on both paths.
    if (auto* listing = ::fdopendir (fd))
    {
        while (const auto* item = ::readdir (listing))
        {
            const juce::String name (juce::CharPointer_UTF8 (item->d_name));

            if (name != "." && name != "..")
                found.add (name);
        }

        ::closedir (listing);
    }
    else
    {
        ::close (fd);
    }

    return found;
}

PrivateFolder::Result PrivateFolder::writeCopy (const juce::String& name, const juce::File& source) const
{
    if (! isOpen() || ! isPlainName (name))
        return Result::failed;

    struct stat sourceInfo {};

    // stat follows a link at the source, so the time copied later is that of the file it points
    // to.
    if (::stat (source.getFullPathName().toRawUTF8(), &sourceInfo) != 0)
        return Result::failed;

    juce::FileInputStream in (source);

    if (! in.openedOk())
        return Result::failed;

    // O_EXCL with O_NOFOLLOW: only a file this call creates is ever written, whatever lies there.
    const auto fd = ::openat (descriptor, name.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);

    // EEXIST means something already lies at name, and it is left untouched; any other error is a
    // plain failure.
    if (fd < 0)
        return errno == EEXIST ? Result::nameTaken : Result::failed;

    juce::HeapBlock<char> block (blockSize);
    auto ok = true;

    for (;;)
    {
        const auto got = in.read (block, blockSize);

        if (got < 0)
            ok = false;

        // A read of 0 is the end of the stream; a negative one marks the copy failed and ends it.
        if (got <= 0 || ! ok)
            break;

        if (! writeFully (fd, block, (size_t) got))
        {
            ok = false;
            break;
        }
    }

    // The copy carries the source's time: a copy whose time differs was written since.
    const timespec times[2] { { 0, UTIME_NOW }, sourceInfo.st_mtim };
    ok = ok && ::futimens (fd, times) == 0;
    // close is evaluated first, so the descriptor is closed even when the copy already failed.
    ok = ::close (fd) == 0 && ok && ! in.failedToOpen();

    // O_EXCL made this file new, so only what this call created is removed and a partial copy
    // leaves nothing behind.
    if (! ok)
        ::unlinkat (descriptor, name.toRawUTF8(), 0);

    return ok ? Result::done : Result::failed;
}

PrivateFolder::Result PrivateFolder::link (const juce::String& existing, const juce::String& newName) const
{
    // entry gives none when the folder is not open, so that case is refused here too.
    const auto found = entry (existing);

    if (! isPlainName (newName) || ! found.has_value() || ! found->isPlainFile || ! found->isOurs)
        return Result::failed;

    if (::linkat (descriptor, existing.toRawUTF8(), descriptor, newName.toRawUTF8(), 0) == 0)
        return Result::done;

    switch (errno)
    {
        case EEXIST:
            return Result::nameTaken;

        // No hard links on this file system (or none for this file), or too many of them.
        case EPERM:
        case EOPNOTSUPP:
        case EMLINK:
        case EXDEV:
            return Result::unsupported;

        default:
            return Result::failed;
    }
}

PrivateFolder::Result PrivateFolder::rename (const juce::String& from, const juce::String& to, bool replace) const
{
    if (! isOpen() || ! isPlainName (from) || ! isPlainName (to))
        return Result::failed;

    // RENAME_NOREPLACE makes the kernel answer EEXIST when to already exists, in the same step as
    // the rename.
    if (::renameat2 (descriptor, from.toRawUTF8(), descriptor, to.toRawUTF8(), replace ? 0u : (unsigned) RENAME_NOREPLACE) == 0)
        return Result::done;

    if (errno == EEXIST)
        return Result::nameTaken;

    // A file system that cannot keep a name from being replaced: only a free name is taken.
    if (errno == EINVAL && ! replace)
    {
        if (contains (to))
            return Result::nameTaken;

        return ::renameat (descriptor, from.toRawUTF8(), descriptor, to.toRawUTF8()) == 0 ? Result::done : Result::failed;
    }

    // Every other error, including EINVAL when replace was asked for, ends as failed.
    return Result::failed;
}

bool PrivateFolder::remove (const juce::String& name) const
{
    // unlinkat without AT_REMOVEDIR fails on a folder, so only a file or link name is removed.
    return isOpen() && isPlainName (name) && ::unlinkat (descriptor, name.toRawUTF8(), 0) == 0;
}

std::optional<juce::String> PrivateFolder::readText (const juce::String& name, int maximumBytes) const
{
    if (! isOpen() || ! isPlainName (name))
        return std::nullopt;

    // O_NONBLOCK keeps the open from waiting on a FIFO at name, which the S_ISREG check then
    // refuses.
    const auto fd = ::openat (descriptor, name.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return std::nullopt;

    struct stat info {};
    std::optional<juce::String> text;

    // With the default 4096, a 5000-byte file gives none; the buffer has one zeroed byte more than
    // is read.
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == ::geteuid() && info.st_size <= maximumBytes)
    {
        juce::HeapBlock<char> bytes ((size_t) maximumBytes + 1, true);
        const auto got = readFully (fd, bytes, (size_t) maximumBytes);

        if (got >= 0)
            text = juce::String::fromUTF8 (bytes, (int) got);
    }

    ::close (fd);
    return text;
}

bool PrivateFolder::writeText (const juce::String& name, const juce::String& text) const
{
    if (! isOpen() || ! isPlainName (name))
        return false;

    // The temporary starts with a dot and ends in random hex digits; O_EXCL below refuses it if
    // such a name already exists.
    const auto temporary = "." + name + ".new-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    const auto fd = ::openat (descriptor, temporary.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    const auto written = writeFully (fd, text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto closed = ::close (fd) == 0;
    // rename with replace true puts the new file at name in one step, so name holds either the old
    // text or the new, never part of it.
    const auto ok = written && closed && rename (temporary, name, true) == Result::done;

    // On any failure the temporary is removed and name keeps its old contents.
    if (! ok)
        ::unlinkat (descriptor, temporary.toRawUTF8(), 0);

    return ok;
}
