#pragma once

#include <juce_core/juce_core.h>

/*  Where rendered cue tracks live and how they are named.

    Layout under the user's documents folder, n being the session's cue number (1-based):
        Documents/Cuewright                                         the cue base folder
        Documents/Cuewright/Cuewrigth_Cue_<n>/Cuewrigth_cue_<n>.wav  the session's cue track
    Drag-out copies go to <user cache folder>/Cuewright/drag_..., a folder only the user can write:
    each render has one hidden copy there (.drag_...), and every drag hands out a new name of it.

    The numbered names are spelled "Cuewrigth" (not "Cuewright") and must stay so: existing
    sessions and their files rely on them. Every cue file or folder name in the program is built
    here.

    All functions are free, keep no state and may be called from any thread; they touch the file
    system, so keep them off the audio thread. Nothing here reports an error: a file that cannot be
    deleted stays, a folder that cannot be listed adds no numbers.
*/

/** Documents/"Cuewright". A default juce::File when the system names no documents folder: callers
    must treat that as "nowhere to write", never as a relative path. */
juce::File cueBaseFolder();

/** cueBaseFolder()/"Cuewrigth_Cue_<n>"; a default juce::File when there is no base folder. */
juce::File cueFolderForNumber (juce::int32 n);

/** cueFolderForNumber (n)/"Cuewrigth_cue_<n>.wav"; a default juce::File when there is no base
    folder. Used by the generation run, the state restore and deleteSessionCueFiles. */
juce::File cueFileForNumber (juce::int32 n);

/** The number after the last "_" of a name: 0 when there is no "_", nothing after it, anything but
    the digits 0-9 after it, or a value beyond the 32-bit range. "take_12" gives 12. */
juce::int32 parseTrailingNumber (const juce::String& name);

/** Adds the cue numbers used directly inside `folder` (not its sub-folders): folders named
    "Cuewrigth_Cue_<n>" and files named "Cuewrigth_cue_<n>" with the extension ".wav" in any letter
    case; n must be above 0. The prefixes must match in letter case. */
void collectCueNumbers (const juce::File& folder, juce::SortedSet<int>& numbers);

/** The smallest cue number from 1 up not used in the base folder (which is created when missing)
    and not among `alsoTaken`. 0 when the system names no documents folder. */
juce::int32 nextFreeCueNumber (const juce::SortedSet<int>& alsoTaken = {});

/** n for a file named "Cuewrigth_cue_<n>" with the extension "wav" in any letter case, else 0.
    Only the name counts, not where the file lies. */
juce::int32 cueNumberOfFile (const juce::File& file);

/** True for a cue track this system wrote: a file named "Cuewrigth_cue_<n>.wav" (n > 0) lying
    directly in the folder "Cuewrigth_Cue_<n>" of the same n, directly in the cue base folder, with
    neither the file nor its numbered folder a symbolic link. A file that does not exist yet can
    qualify. Test a path from outside (a restored session, a stored setting) with this before
    deleting or overwriting it. */
bool isOwnCueFile (const juce::File& file);

/** True when the file's real path (every symbolic link followed) lies inside the real path of
    the cue base folder. The base folder itself may be a link (to another disk); a numbered folder
    or cue file that leads out of it does not qualify. Test a cue file with this before writing,
    reading or deleting it. A file that does not exist yet can qualify. */
bool isInsideCueBaseFolder (const juce::File& file);

/** True for a cue track of the older naming scheme, which may be removed: a ".wav" file (any letter
    case) lying directly in the cue base folder whose name without extension, lower-cased, is
    "cuewright_cues" or "metrotally_cues", alone or followed by "_" and more. Numbered cue files
    never qualify. */
bool isLegacyCueFile (const juce::File& file);

/** Deletes what a cleared session leaves behind: `currentOutput` when it is one of this system's
    cue files (isOwnCueFile or isLegacyCueFile; any other path is left alone), the cue file of
    number n when it lies inside the cue base folder (isInsideCueBaseFolder), the numbered folder
    (deleteCueFolder) and "analysis.json" in the base folder. */
void deleteSessionCueFiles (juce::int32 n, const juce::File& currentOutput);

/** Deletes the cue files ("Cuewrigth_cue_<k>.wav") and leftovers of interrupted renders directly
    inside cueFolderForNumber (n), then the folder itself when nothing else is left in it. Files and
    folders with other names stay, and so does the folder that holds them, and so does the
    temporary file of a render still running (CueTrackWriter::isBeingWritten). Nothing for n <= 0. */
void deleteCueFolder (juce::int32 n);

/** The name of a drag-out copy of `source`:
    <user cache folder>/Cuewright/"drag_" + base [+ "_" + suffix] [+ "_t" + mtime] + extension,
    where base is the source's name without extension ("export" when empty) and mtime its last
    modification time in milliseconds since 1970 UTC (only when the source is an existing file).
    A default juce::File when the system names no cache folder. Only names the file; see
    makeDragCopy. */
juce::File makeDragTempFile (const juce::File& source, const juce::String& suffix);

/** Makes the render ready to be dragged out, off the message thread (the processor does it once the
    track is loaded, and again when a drag asks for it): a copy of `source` in the drag folder,
    hidden and never handed out itself (its "master"), whose new names the drags hand out. Kept
    when it still holds the render; replaced when a host wrote through a name handed out. Also
    removes what the folder keeps for renders that are gone or rewritten (their masters, never the
    names handed out, which a host may use in place). Opens the folder as a PrivateFolder (created
    0700; refused when it is a link or another user's). False when no master could be made (no
    source, the folder refused, the disk full). Reads the whole file: never the message or audio
    thread for a long track. */
bool prepareDragCopies (const juce::File& source);

/** The file a drag-out hands to the host, which may move it away or use it in place: every call
    gives a name no earlier drag handed out (makeDragTempFile's, then numbered from 2), as a new
    hard link of the render's master (no copy, no space); where the file system has no hard links
    the master itself is handed out. A render whose master is not ready yet gets one on the spot
    when it is short; a long one gets none (a default juce::File: prepareDragCopies makes it off
    the message thread). A default juce::File too when `source` is not an existing file or nothing
    can be handed out: `source` itself is never returned, since a target may move it away.
    A few file-system calls: fit for the message thread (never the audio thread). */
juce::File makeDragCopy (const juce::File& source, const juce::String& suffix);

/** Tests: the drag folder acts as a file system without hard links. */
void refuseDragLinksForTesting (bool refuse);

/** True for the hidden temporary file that renderCuesToWav writes beside a cue track before it
    replaces the track ("." + the track's name without extension + "_temp" + hex digits + ".wav");
    such a file is only left behind when the process died in the middle of a render. */
bool isCueRenderLeftover (const juce::File& file);
