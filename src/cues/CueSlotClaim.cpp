#include "cues/CueSlotClaim.h"

#include "cues/CueFiles.h"
#include "support/platform/ExclusiveFileLock.h"

#include <mutex>
#include <set>

namespace
{
    /** The slots claimed in this process. */
    struct Registry
    {
        std::mutex lock;
        std::set<juce::int32> claimed; // under lock
    };

    Registry& registry()
    {
        static Registry instance;
        return instance;
    }
} // namespace

CueSlotClaim::CueSlotClaim (juce::int32 number, std::unique_ptr<ExclusiveFileLock> heldLock)
    : slot (number), lock (std::move (heldLock))
{
}

CueSlotClaim::~CueSlotClaim()
{
    auto& r = registry();
    const std::lock_guard<std::mutex> guard (r.lock);

    // The lock file goes first, then the folder when that left it empty (a folder that holds a
    // track, or anything else, stays), and only then may this process claim the number again.
    const auto folder = lock->getFile().getParentDirectory();
    lock.reset();

    if (! folder.isSymbolicLink() && folder.isDirectory())
        folder.deleteFile(); // removes only an empty folder

    r.claimed.erase (slot);
}

std::shared_ptr<CueSlotClaim> CueSlotClaim::claim (juce::int32 n, Outcome& outcome)
{
    outcome = Outcome::unusable;
    const auto folder = cueFolderForNumber (n);

    if (n < 1 || folder == juce::File())
        return {};

    auto& r = registry();
    const std::lock_guard<std::mutex> guard (r.lock);

    if (r.claimed.count (n) > 0)
    {
        outcome = Outcome::inUse;
        return {};
    }

    // A numbered folder that is a link points somewhere this system did not make: nothing of the
    // slot is written there, and no lock either.
    if (folder.isSymbolicLink() || (folder.exists() && ! folder.isDirectory()))
        return {};

    const auto madeFolder = ! folder.isDirectory();

    if (madeFolder && ! folder.createDirectory())
        return {};

    ExclusiveFileLock::Outcome locked;
    auto fileLock = ExclusiveFileLock::take (folder.getChildFile (lockFileName()), locked);

    if (fileLock == nullptr)
    {
        // A folder this call made for nothing goes again (one another process made stays).
        if (madeFolder && locked == ExclusiveFileLock::Outcome::failed)
            folder.deleteFile();

        outcome = locked == ExclusiveFileLock::Outcome::heldElsewhere ? Outcome::inUse : Outcome::unusable;
        return {};
    }

    r.claimed.insert (n);
    outcome = Outcome::claimed;
    return std::shared_ptr<CueSlotClaim> (new CueSlotClaim (n, std::move (fileLock)));
}

std::shared_ptr<CueSlotClaim> CueSlotClaim::claimFree()
{
    // Numbers another process holds without a folder in sight, or that cannot be held here, are
    // passed over on the next rounds.
    juce::SortedSet<int> passedOver;

    for (int round = 0; round < 1000; ++round)
    {
        auto taken = passedOver;

        {
            auto& r = registry();
            const std::lock_guard<std::mutex> guard (r.lock);

            for (const auto n : r.claimed)
                taken.add (n);
        }

        const auto n = nextFreeCueNumber (taken);
        auto outcome = Outcome::unusable;

        if (auto claimed = claim (n, outcome))
            return claimed;

        // No number at all (no documents folder), or a folder that could not even be made:
        // nothing can be written into the base folder.
        if (n < 1 || (outcome == Outcome::unusable && ! cueFolderForNumber (n).exists()))
            return {};

        passedOver.add (n);
    }

    return {};
}

bool CueSlotClaim::isStillHeld() const
{
    return lock != nullptr && lock->isStillAtItsPath();
}
