#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class ExclusiveFileLock;

/** A cue slot an instance uses (the numbered folder "Cuewrigth_Cue_<n>" and its track). A slot is
    claimed by one instance at a time: in this process through a registry of the slots in use, and
    across processes (two hosts on one machine, projects made from one template) through a lock
    file held in the slot's folder, which the system lets go when the holding process ends, however
    it ends. Only the holder of a slot writes into it or deletes from it.

    Shared by whoever needs the slot to stay claimed (the processor, and a render or a copy running
    into the slot): released when the last owner lets go. Then the lock file is removed, and the
    numbered folder too when nothing else is left in it, so that a session that never kept a track
    leaves nothing behind to keep its number taken.

    Any thread but the audio thread (it touches the file system).
*/
class CueSlotClaim
{
public:
    enum class Outcome
    {
        claimed, ///< the slot is this claim's
        inUse,   ///< another instance, here or in another process, holds it
        unusable ///< no number, no documents folder, a numbered folder that is a link or no folder,
                 ///< or a folder nothing can be written into: no instance can hold the slot
    };

    /** Claims slot `n`, making its numbered folder when missing. Null unless `claimed`. */
    static std::shared_ptr<CueSlotClaim> claim (juce::int32 n, Outcome& outcome);

    /** Claims the smallest number from 1 up that is neither used in the cue base folder nor
        claimed; null when there is no such slot (no documents folder, nothing writable). */
    static std::shared_ptr<CueSlotClaim> claimFree();

    ~CueSlotClaim();

    juce::int32 number() const noexcept { return slot; }

    /** Whether the claim still holds: false once its lock file was taken away (the numbered folder
        deleted by hand, say), when another instance may have claimed the slot since. */
    bool isStillHeld() const;

    /** The lock file's name inside a numbered folder. */
    static const char* lockFileName() noexcept { return ".cuewright-slot.lock"; }

private:
    CueSlotClaim (juce::int32 number, std::unique_ptr<ExclusiveFileLock> heldLock);

    const juce::int32 slot;
    std::unique_ptr<ExclusiveFileLock> lock;

    JUCE_DECLARE_NON_COPYABLE (CueSlotClaim)
};
