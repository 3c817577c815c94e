// A cue slot is held by one instance at a time, through a registry in this process and a lock file
// in the slot's folder across processes (the processor tests run the other process); letting go
// removes what only the claim put there.

#include "cues/CueSlotClaim.h"

#include "cues/CueFiles.h"

#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
    struct CueSlotClaims : ::testing::Test
    {
        TemporaryUserFolders folders;
    };

    juce::File lockFileOf (juce::int32 n) { return cueFolderForNumber (n).getChildFile (CueSlotClaim::lockFileName()); }
} // namespace

TEST_F (CueSlotClaims, ASlotIsClaimedOnceAndLettingGoLeavesOnlyATrack)
{
    auto outcome = CueSlotClaim::Outcome::unusable;
    auto first = CueSlotClaim::claim (3, outcome);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (outcome, CueSlotClaim::Outcome::claimed);
    EXPECT_TRUE (first->isStillHeld());
    EXPECT_TRUE (lockFileOf (3).existsAsFile());

    EXPECT_EQ (CueSlotClaim::claim (3, outcome), nullptr);
    EXPECT_EQ (outcome, CueSlotClaim::Outcome::inUse);

    // Let go without a track: nothing of the slot is left, and it can be claimed again.
    first.reset();
    EXPECT_FALSE (cueFolderForNumber (3).exists());

    auto again = CueSlotClaim::claim (3, outcome);
    ASSERT_NE (again, nullptr);
    ASSERT_TRUE (cueFileForNumber (3).replaceWithText ("track"));
    again.reset();
    EXPECT_TRUE (cueFileForNumber (3).existsAsFile()) << "the track stays for the project that names it";
    EXPECT_FALSE (lockFileOf (3).exists());
}

TEST_F (CueSlotClaims, AFreeClaimPassesOverUsedAndClaimedNumbers)
{
    ASSERT_TRUE (cueFolderForNumber (1).createDirectory()); // another session's folder
    ASSERT_TRUE (cueBaseFolder().getChildFile ("Cuewrigth_cue_4.wav").replaceWithText ("a track of an older session"));

    auto outcome = CueSlotClaim::Outcome::unusable;
    const auto two = CueSlotClaim::claim (2, outcome); // claimed, its folder not yet made by hand
    ASSERT_NE (two, nullptr);

    const auto free = CueSlotClaim::claimFree();
    ASSERT_NE (free, nullptr);
    EXPECT_EQ (free->number(), 3);
    EXPECT_EQ (CueSlotClaim::claimFree()->number(), 5); // the one just made goes again at once
}

TEST_F (CueSlotClaims, AClaimWhoseLockFileWasTakenAwayNoLongerHolds)
{
    // The user deletes the numbered folder by hand: another instance may claim the number since.
    auto outcome = CueSlotClaim::Outcome::unusable;
    const auto claim = CueSlotClaim::claim (6, outcome);
    ASSERT_NE (claim, nullptr);
    ASSERT_TRUE (cueFolderForNumber (6).deleteRecursively());

    EXPECT_FALSE (claim->isStillHeld());
}

TEST_F (CueSlotClaims, ANumberedFolderThatIsALinkIsNeverClaimed)
{
    const auto elsewhere = folders.root().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    cueBaseFolder().createDirectory();
    ASSERT_TRUE (elsewhere.createSymbolicLink (cueFolderForNumber (7), true));

    auto outcome = CueSlotClaim::Outcome::claimed;
    EXPECT_EQ (CueSlotClaim::claim (7, outcome), nullptr);
    EXPECT_EQ (outcome, CueSlotClaim::Outcome::unusable);
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "nothing is written through the link";
}
