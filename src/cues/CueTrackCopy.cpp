/*
 * Streams a source file through a hidden temporary file beside the target and swaps it in only
 * after a complete, checked copy.
 */
#include "cues/CueTrackCopy.h"

#include "support/platform/PlatformFiles.h"

bool copyCueTrack (const juce::File& source, const juce::File& target, const std::function<bool()>& keepGoing)
{
    // Blocks of 2^20 bytes (1 MiB), so memory stays fixed whatever the track's length.
    constexpr int blockBytes = 1 << 20;

    if (! PlatformFiles::isRegularFile (source))
        return false;

    juce::FileInputStream in (source);

    if (in.failedToOpen())
        return false;

    // The temporary file is removed when the copy does not get as far as replacing the target.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
            return false;

        juce::HeapBlock<char> block ((size_t) blockBytes);

        for (;;)
        {
            if (keepGoing != nullptr && ! keepGoing())
                return false;

            const auto read = in.read (block.get(), blockBytes);

            if (read < 0)
                return false;

            if (read == 0)
                break;

            if (! out.write (block.get(), (size_t) read))
                return false;
        }

        out.flush();

        // The bytes written must match the source's total length; any shortfall or surplus fails
        // the copy rather than replacing the target.
        if (out.getStatus().failed() || in.getTotalLength() != out.getPosition())
            return false;
    }

    // A stop asked for after the last block still leaves the target as it was.
    return (keepGoing == nullptr || keepGoing()) && temporary.overwriteTargetFileWithTemporary();
}
