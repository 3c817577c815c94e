#pragma once

#include <juce_core/juce_core.h>

/** What the system tells about a path beyond juce::File: whether it is a plain file that can be
    opened without blocking, and where it really lies once every symbolic link is followed.
    Any thread; both ask the file system and belong off the audio thread.
*/
namespace PlatformFiles
{
    /** True only for a regular file. False for a missing path, a folder, and for FIFOs, devices and
        sockets, which juce::File::existsAsFile also accepts: opening a FIFO blocks until someone
        writes to it, and a device may never end. A link counts as what it points to. */
    bool isRegularFile (const juce::File& file);

    /** The absolute path with every symbolic link, "." and ".." resolved. A path that does not
        exist (yet) is resolved up to its deepest existing folder and the rest appended as given.
        A default juce::File for a default juce::File. */
    juce::File realPath (const juce::File& file);

    /** True when `file`'s real path lies inside `folder`'s real path (not the folder itself). */
    bool liesInside (const juce::File& file, const juce::File& folder);
} // namespace PlatformFiles
