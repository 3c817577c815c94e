/*
 * Writes a session's cue track file as twenty blocks of one mebibyte of zeros, 20 MB in all.
 */
#include "harness/LongCueTrack.h"

#include "cues/CueFiles.h"

juce::File writeLongCueTrack (int number)
{
    const auto track = cueFileForNumber (number);
    track.getParentDirectory().createDirectory();

    juce::FileOutputStream out (track);
    // Truncating from position 0 replaces an older, longer file instead of writing after it.
    out.setPosition (0);
    out.truncate();
    const juce::MemoryBlock block (1 << 20, true);

    for (int mb = 0; mb < 20; ++mb)
        out.write (block.getData(), block.getSize());

    return track;
}
