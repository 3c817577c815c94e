/*
 * Tests the cue file rules inside a temporary user folder tree. They cover how numbered cue
 * folders and tracks are named and counted, and which files count as the program's own or as lying
 * inside the cue base folder. They check what clearing a session deletes and keeps around links,
 * running renders and foreign paths. They check how drag copies are named, shared by hard links,
 * prepared for long tracks, kept in a private cache folder and refused when links or a full disk
 * get in the way.
 */
#include "cues/CueFiles.h"
#include "cues/CueTrackWriter.h"

#include "harness/LongCueTrack.h"
#include "harness/ScopedFileSizeLimit.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // folders is declared first, so it is built before base and dragFolder, which are derived from
    // its paths; members are initialised in declaration order.
    struct CueFilesTest : ::testing::Test
    {
        TemporaryUserFolders folders;
        juce::File base = folders.documents().getChildFile ("Cuewright");
        juce::File dragFolder = folders.home().getChildFile (".cache/Cuewright");

        // Creates the parent folder first so a file can be written at any depth, and returns the
        // file so a test can create and keep it in one expression.
        juce::File makeFile (const juce::File& file, const juce::String& content = "x") const
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithText (content);
            return file;
        }

        juce::File makeFolder (const juce::String& name) const
        {
            const auto folder = base.getChildFile (name);
            folder.createDirectory();
            return folder;
        }

        // A SortedSet keeps the numbers ascending and free of duplicates, so a folder and a file
        // with one number appear once and the comparison needs no sorting.
        std::vector<int> numbersIn (const juce::File& folder) const
        {
            juce::SortedSet<int> numbers;
            collectCueNumbers (folder, numbers);
            return { numbers.begin(), numbers.end() };
        }
    };
} // namespace

TEST_F (CueFilesTest, NamesAreSpelledAsExistingSessionsExpectThem)
{
    EXPECT_EQ (cueBaseFolder(), base);
    EXPECT_EQ (cueFolderForNumber (12), base.getChildFile ("Cuewrigth_Cue_12"));
    EXPECT_EQ (cueFileForNumber (12), base.getChildFile ("Cuewrigth_Cue_12/Cuewrigth_cue_12.wav"));
}

TEST_F (CueFilesTest, AMissingBaseFolderGivesNumberOneAndIsCreated)
{
    // The fresh folders have no base folder; asking twice shows that creating the folder does not
    // use up number 1.
    ASSERT_FALSE (base.exists());
    EXPECT_EQ (nextFreeCueNumber(), 1);
    EXPECT_TRUE (base.isDirectory());
    EXPECT_EQ (nextFreeCueNumber(), 1);
}

TEST_F (CueFilesTest, TheNextNumberIsTheSmallestNotTakenByAFolderOrAFile)
{
    // Folders 1 and 3 plus a loose track 2 take numbers 1 to 3, so the next is 4; then 2 becomes a
    // folder and folder 1 is removed, and the smallest gap, 1, is free again.
    makeFolder ("Cuewrigth_Cue_1");
    makeFolder ("Cuewrigth_Cue_3");
    makeFile (base.getChildFile ("Cuewrigth_cue_2.wav"));

    EXPECT_EQ (numbersIn (base), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (nextFreeCueNumber(), 4);

    cueFolderForNumber (2).createDirectory();
    base.getChildFile ("Cuewrigth_cue_2.wav").deleteFile();
    cueFolderForNumber (1).deleteRecursively();
    EXPECT_EQ (nextFreeCueNumber(), 1);
}

TEST_F (CueFilesTest, OnlyExactlySpelledNumberedNamesDirectlyInTheFolderCount)
{
    // Each folder name fails one rule: a non-digit, no digits, zero, the track's spelling, a
    // lowercase prefix, another prefix, a trailing letter, a sign, or a number too large for an
    // int.
    for (const auto* name : { "Cuewrigth_Cue_x7", "Cuewrigth_Cue_", "Cuewrigth_Cue_0", "Cuewrigth_cue_8", "cuewrigth_Cue_9",
                              "Cuewright_Cue_10", "Cuewrigth_Cue_1a", "Cuewrigth_Cue_-4", "Cuewrigth_Cue_99999999999" })
        makeFolder (name);

    // Of these four files only this one contributes, so the expected set is just 5; the others
    // fail on extension, spelling or depth.
    makeFile (base.getChildFile ("Cuewrigth_cue_5.WAV"));               // counts: extension in any case
    makeFile (base.getChildFile ("Cuewrigth_cue_6.mp3"));
    makeFile (base.getChildFile ("Cuewrigth_Cue_11.wav"));              // a file with the folder's spelling
    makeFile (base.getChildFile ("Cuewrigth_Cue_x7/Cuewrigth_cue_7.wav")); // inside a sub-folder

    EXPECT_EQ (numbersIn (base), (std::vector<int> { 5 }));
    // A folder that does not exist yields no numbers rather than an error.
    EXPECT_TRUE (numbersIn (base.getChildFile ("missing")).empty());
}

TEST (ParseTrailingNumber, ReadsOnlyPlainDecimalDigitsAfterTheLastUnderscore)
{
    // Leading zeros are read, as "x_007" gives 7; a sign, a space or any other non-digit byte
    // gives 0; 2147483647, the int maximum, is the largest value accepted, and 2147483648 or
    // anything longer gives 0.
    const std::pair<const char*, int> cases[] = {
        { "Cuewrigth_Cue_12", 12 }, { "a_b_7", 7 }, { "_3", 3 }, { "x_007", 7 },
        { "Cuewrigth_Cue_1a", 0 }, { "Cuewrigth_Cue_", 0 }, { "NoUnderscore12", 0 }, { "", 0 },
        { "a_-3", 0 }, { "a_+3", 0 }, { "a_ 3", 0 }, { "a_3 ", 0 }, { "a_\xd9\xa3", 0 },
        { "a_2147483647", 2147483647 }, { "a_2147483648", 0 }, { "a_99999999999999999999", 0 },
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (parseTrailingNumber (juce::String::fromUTF8 (name)), expected) << name;
}

TEST_F (CueFilesTest, TheNumberOfACueFileComesFromItsNameAlone)
{
    // The file's location plays no part, so a name in the temporary root still gives its number;
    // the prefix must match case exactly, while the .wav extension may be in any case.
    EXPECT_EQ (cueNumberOfFile (cueFileForNumber (4)), 4);
    EXPECT_EQ (cueNumberOfFile (folders.root().getChildFile ("Cuewrigth_cue_7.WAV")), 7);
    EXPECT_EQ (cueNumberOfFile (folders.root().getChildFile ("Cuewrigth_cue_7.mp3")), 0);
    EXPECT_EQ (cueNumberOfFile (folders.root().getChildFile ("cuewrigth_cue_7.wav")), 0);
    EXPECT_EQ (cueNumberOfFile (folders.root().getChildFile ("Cuewrigth_cue_x.wav")), 0);
}

TEST_F (CueFilesTest, OlderSchemeFilesQualifyOnlyInTheBaseFolder)
{
    // Legacy names count only directly in base with a .wav extension in any case; the same name in
    // a sub-folder, one level up, or any current-scheme name does not count.
    const std::pair<juce::File, bool> cases[] = {
        { base.getChildFile ("cuewright_cues_3.WAV"), true },
        { base.getChildFile ("CueWright_Cues.wav"), true },
        { base.getChildFile ("metrotally_cues_session_2.wav"), true },
        { base.getChildFile ("MetroTally_Cues.wav"), true },
        { base.getChildFile ("cuewright_cuesx.wav"), false },
        { base.getChildFile ("cuewright_cues_3.mp3"), false },
        { base.getChildFile ("old/cuewright_cues_3.wav"), false },
        { folders.documents().getChildFile ("cuewright_cues_3.wav"), false },
        { cueFileForNumber (3), false },
        { base.getChildFile ("Cuewrigth_cue_3.wav"), false },
    };

    for (const auto& [file, expected] : cases)
        EXPECT_EQ (isLegacyCueFile (file), expected) << file.getFullPathName();
}

TEST_F (CueFilesTest, OnlyANumberedTrackInItsOwnNumberedFolderIsOwnCueFile)
{
    // Making cue 9's folder also creates base, which must exist before the cue 8 link is placed
    // inside it.
    makeFolder ("Cuewrigth_Cue_9");
    const auto plainFolder = base.getChildFile ("Cuewrigth_Cue_9");
    const auto elsewhere = folders.root().getChildFile ("elsewhere");
    elsewhere.createDirectory();
    // createSymbolicLink is called on the target, so this turns base's Cuewrigth_Cue_8 into a link
    // pointing to elsewhere.
    ASSERT_TRUE (elsewhere.createSymbolicLink (base.getChildFile ("Cuewrigth_Cue_8"), true));

    // Unlike cueNumberOfFile, this check rejects an uppercase .WAV. The track must sit directly in
    // base, in the folder of its own number, and ".." is resolved first, so a path that climbs out
    // to documents/Cuewrigth_Cue_3 fails.
    const std::pair<juce::File, bool> cases[] = {
        { cueFileForNumber (3), true }, // need not exist yet
        { makeFile (cueFileForNumber (4)), true },
        { base.getChildFile ("Cuewrigth_Cue_3/Cuewrigth_cue_4.wav"), false },
        { base.getChildFile ("Cuewrigth_cue_3.wav"), false },
        { folders.documents().getChildFile ("Cuewrigth_Cue_3/Cuewrigth_cue_3.wav"), false },
        { folders.root().getChildFile ("Music/Cuewrigth_Cue_3/Cuewrigth_cue_3.wav"), false },
        { juce::File (base.getFullPathName() + "/Cuewrigth_Cue_3/../Cuewrigth_Cue_3/Cuewrigth_cue_3.wav"), true }, // normalised
        { juce::File (base.getFullPathName() + "/Cuewrigth_Cue_3/../../Cuewrigth_Cue_3/Cuewrigth_cue_3.wav"), false },
        { base.getChildFile ("Cuewrigth_Cue_3/Cuewrigth_cue_3.WAV"), false },
        { base.getChildFile ("Cuewrigth_Cue_8/Cuewrigth_cue_8.wav"), false }, // folder is a link
        { plainFolder.getChildFile ("song.wav"), false },
        { juce::File(), false },
    };

    for (const auto& [file, expected] : cases)
        EXPECT_EQ (isOwnCueFile (file), expected) << file.getFullPathName();
}

TEST_F (CueFilesTest, ClearingASessionDeletesItsTrackFolderAndAnalysisOnce)
{
    const auto track = makeFile (cueFileForNumber (2));
    const auto leftover = makeFile (cueFolderForNumber (2).getChildFile (".Cuewrigth_cue_2_temp1a2b3c4d.wav"));
    const auto analysis = makeFile (base.getChildFile ("analysis.json"));
    const auto otherSession = makeFile (cueFileForNumber (3));

    // Clearing session 2 removes the track, the stale temporary file beside it, the emptied
    // numbered folder and analysis.json in base, but not session 3 or base itself.
    deleteSessionCueFiles (2, track);

    EXPECT_FALSE (track.exists());
    EXPECT_FALSE (leftover.exists());
    EXPECT_FALSE (cueFolderForNumber (2).exists());
    EXPECT_FALSE (analysis.exists());
    EXPECT_TRUE (otherSession.existsAsFile());
    EXPECT_TRUE (base.isDirectory());
}

TEST_F (CueFilesTest, ClearingNeverDeletesAForeignCurrentOutput)
{
    // A restored host session may carry any path as its cue track.
    const auto foreign = makeFile (folders.home().getChildFile ("Music/mix.wav"));
    const auto misplaced = makeFile (folders.documents().getChildFile ("Cuewrigth_cue_5.wav"));
    const auto numberedElsewhere = makeFile (folders.root().getChildFile ("x/Cuewrigth_Cue_5/Cuewrigth_cue_5.wav"));
    const auto legacy = makeFile (base.getChildFile ("cuewright_cues_1.wav"));

    // Number 0 names no numbered folder, so only the current output is at stake, and none of these
    // four is a legacy-named file in base.
    for (const auto& current : { foreign, misplaced, numberedElsewhere, base })
        deleteSessionCueFiles (0, current);

    EXPECT_TRUE (foreign.existsAsFile());
    EXPECT_TRUE (misplaced.existsAsFile());
    EXPECT_TRUE (numberedElsewhere.existsAsFile());
    EXPECT_TRUE (base.isDirectory());

    // A legacy-named file directly in base is removed when it is the current output.
    deleteSessionCueFiles (0, legacy);
    EXPECT_FALSE (legacy.exists());
}

TEST_F (CueFilesTest, ClearingWithAnotherCurrentOutputStillDeletesTheNumberedTrack)
{
    const auto legacy = makeFile (base.getChildFile ("cuewright_cues.wav"));
    const auto track = makeFile (cueFileForNumber (6));

    // The number and the current output are handled separately: a legacy current output does not
    // stop session 6's own track and folder from going.
    deleteSessionCueFiles (6, legacy);

    EXPECT_FALSE (legacy.exists());
    EXPECT_FALSE (track.exists());
    EXPECT_FALSE (cueFolderForNumber (6).exists());
}

TEST_F (CueFilesTest, DeletingACueFolderKeepsWhatThisSystemDidNotWrite)
{
    const auto folder = cueFolderForNumber (4);
    const auto track = makeFile (cueFileForNumber (4));
    const auto userFile = makeFile (folder.getChildFile ("notes.txt"));
    const auto nested = makeFile (folder.getChildFile ("sub/Cuewrigth_cue_4.wav"));

    // Only the numbered track at the folder's top level is deleted; a file the user added keeps
    // the folder in place.
    deleteCueFolder (4);

    EXPECT_FALSE (track.exists());
    EXPECT_TRUE (userFile.existsAsFile());
    EXPECT_TRUE (nested.existsAsFile());
    EXPECT_TRUE (folder.isDirectory());

    // With the user's file gone, the sub-folder still holds the folder, and its same-named track
    // is never reached; only once the sub-folder is gone does the empty folder go.
    userFile.deleteFile();
    deleteCueFolder (4);
    EXPECT_TRUE (folder.isDirectory()) << "a numbered folder that still holds a sub-folder stays";

    nested.getParentDirectory().deleteRecursively();
    deleteCueFolder (4);
    EXPECT_FALSE (folder.exists());
}

TEST_F (CueFilesTest, DeletingACueFolderThatIsALinkTouchesNothing)
{
    const auto target = folders.root().getChildFile ("project");
    const auto precious = makeFile (target.getChildFile ("Cuewrigth_cue_7.wav"));
    base.createDirectory();
    // Cue 7's folder is a link into a project outside base; neither deleteCueFolder nor clearing
    // with either current output may follow it.
    ASSERT_TRUE (target.createSymbolicLink (cueFolderForNumber (7), true));

    deleteCueFolder (7);
    deleteSessionCueFiles (7, cueFileForNumber (7));
    deleteSessionCueFiles (7, {});

    EXPECT_TRUE (precious.existsAsFile());
    EXPECT_TRUE (cueFolderForNumber (7).isSymbolicLink());
}

TEST_F (CueFilesTest, OnlyWhatReallyLiesInTheCueBaseFolderIsInsideIt)
{
    const auto outside = folders.root().getChildFile ("project");
    // Cue 7's folder links outside, and cue 8's track is itself a link to a file outside, so both
    // resolve out of base.
    makeFile (outside.getChildFile ("Cuewrigth_cue_7.wav"));
    makeFile (outside.getChildFile ("take.wav"));
    base.createDirectory();
    ASSERT_TRUE (outside.createSymbolicLink (cueFolderForNumber (7), true));
    makeFolder ("Cuewrigth_Cue_8");
    ASSERT_TRUE (outside.getChildFile ("take.wav").createSymbolicLink (cueFileForNumber (8), true));

    EXPECT_TRUE (isInsideCueBaseFolder (cueFileForNumber (3)));                     // not made yet
    EXPECT_TRUE (isInsideCueBaseFolder (makeFile (cueFileForNumber (4))));
    EXPECT_FALSE (isInsideCueBaseFolder (cueFileForNumber (7)));                    // through a linked folder
    EXPECT_FALSE (isInsideCueBaseFolder (cueFolderForNumber (7).getChildFile ("new.wav")));
    EXPECT_FALSE (isInsideCueBaseFolder (cueFileForNumber (8)));                    // a linked file
    // base/Cuewrigth_Cue_3/../../x.wav resolves to documents/x.wav, which lies beside base, not in
    // it.
    EXPECT_FALSE (isInsideCueBaseFolder (cueFolderForNumber (3).getChildFile ("../../x.wav")));
    // The base folder does not count as inside itself, and an empty file is inside nothing.
    EXPECT_FALSE (isInsideCueBaseFolder (base));
    EXPECT_FALSE (isInsideCueBaseFolder ({}));
}

TEST_F (CueFilesTest, ABaseFolderThatIsALinkToAnotherDiskHoldsItsCueFiles)
{
    const auto otherDisk = folders.root().getChildFile ("otherDisk/Cuewright");
    otherDisk.createDirectory();
    base.getParentDirectory().createDirectory();
    // Here base itself is a link; resolving it as well still leaves the track inside, so cues kept
    // on another disk are handled.
    ASSERT_TRUE (otherDisk.createSymbolicLink (base, true));

    const auto track = makeFile (cueFileForNumber (2));
    EXPECT_TRUE (isInsideCueBaseFolder (track));
    EXPECT_TRUE (otherDisk.getChildFile ("Cuewrigth_Cue_2/Cuewrigth_cue_2.wav").existsAsFile());

    // With no current output, clearing still reaches the numbered folder through the linked base.
    deleteSessionCueFiles (2, {});
    EXPECT_FALSE (otherDisk.getChildFile ("Cuewrigth_Cue_2").exists());
}

TEST_F (CueFilesTest, DeletingACueFolderLeavesTheFileOfARenderStillRunning)
{
    // Clearing the session while a render runs must not pull its temporary file from under it.
    CueTrackWriter writer (cueFileForNumber (5), 48000.0, 48000);
    juce::String error;
    ASSERT_TRUE (writer.open (error)) << error;
    // An open writer holds a temporary file that isBeingWritten reports. Clearing must keep it
    // while removing a stale leftover that follows the same naming pattern.
    const auto temporary = writer.temporaryFile();
    ASSERT_TRUE (temporary.existsAsFile());
    ASSERT_TRUE (CueTrackWriter::isBeingWritten (temporary));
    const auto leftover = makeFile (cueFolderForNumber (5).getChildFile (".Cuewrigth_cue_5_temp1a2b3c4d.wav"));

    deleteSessionCueFiles (5, cueFileForNumber (5));

    EXPECT_TRUE (temporary.existsAsFile());
    EXPECT_FALSE (leftover.exists()); // a render that died long ago
    // The writer still commits afterwards, putting the finished track in place and ending the
    // temporary file's in-progress state.
    EXPECT_TRUE (writer.commit (error)) << error;
    EXPECT_TRUE (cueFileForNumber (5).existsAsFile());
    EXPECT_FALSE (CueTrackWriter::isBeingWritten (temporary));
}

TEST_F (CueFilesTest, NonPositiveNumbersDeleteNoFolder)
{
    // cueFileForNumber(0) still names a file, but 0 and -1 select no folder for deletion.
    const auto zero = makeFile (cueFileForNumber (0));
    deleteCueFolder (0);
    deleteCueFolder (-1);
    deleteSessionCueFiles (0, {});
    EXPECT_TRUE (zero.existsAsFile());
}

TEST_F (CueFilesTest, ADragCopyIsNamedAfterTheTrackVoiceAndRenderTime)
{
    const auto track = makeFile (cueFileForNumber (3));
    const auto time = juce::Time (2026, 11, 13, 9, 30, 15, 250);
    // The expected name reads the time back from the file, so it matches whatever precision the
    // file system kept.
    ASSERT_TRUE (track.setLastModificationTime (time));

    const auto expected = "drag_Cuewrigth_cue_3_female_t" + juce::String (track.getLastModificationTime().toMilliseconds()) + ".wav";
    EXPECT_EQ (makeDragTempFile (track, "female"), dragFolder.getChildFile (expected));
    // With no track and no voice the name is the plain drag_export; a track that does not exist
    // gives no time part, and a voice that tries to climb folders still lands in the drag folder.
    EXPECT_EQ (makeDragTempFile ({}, {}), dragFolder.getChildFile ("drag_export"));
    EXPECT_EQ (makeDragTempFile (cueFileForNumber (8), "male").getFileName(), "drag_Cuewrigth_cue_8_male.wav");
    // The dot in the folder name a.b is not taken as the file's extension, so no .wav is added.
    EXPECT_EQ (makeDragTempFile (folders.root().getChildFile ("a.b/noext"), {}).getFileName(), "drag_noext");
    EXPECT_EQ (makeDragTempFile (track, "../../x").getParentDirectory(), dragFolder);
}

TEST_F (CueFilesTest, DragCopiesOfEarlierRendersAreNeverDeleted)
{
    const auto track = makeFile (cueFileForNumber (3), "first render");
    ASSERT_TRUE (track.setLastModificationTime (juce::Time (2026, 1, 1, 10, 0, 0, 0)));
    // Male and female copies of one render get distinct names, and neither is the track itself.
    const auto firstMale = makeDragCopy (track, "male");
    const auto firstFemale = makeDragCopy (track, "female");
    ASSERT_TRUE (firstMale.existsAsFile());
    ASSERT_TRUE (firstFemale.existsAsFile());
    ASSERT_NE (firstMale, track);
    ASSERT_NE (firstMale, firstFemale);

    // A copy from another session, checked at the end to show that a new render of session 3
    // leaves it alone.
    const auto otherCopy = makeDragCopy (makeFile (cueFileForNumber (31), "other session"), "male");

    track.replaceWithText ("second render");
    ASSERT_TRUE (track.setLastModificationTime (juce::Time (2026, 1, 1, 10, 5, 0, 0)));
    // The new modification time gives a new name, so the second render's copy does not overwrite
    // the earlier copies.
    const auto second = makeDragCopy (track, "male");

    EXPECT_NE (second, firstMale);
    EXPECT_EQ (second.loadFileAsString(), "second render");
    // A host may have used the earlier copies in place: they stay as they were.
    EXPECT_EQ (firstMale.loadFileAsString(), "first render");
    EXPECT_EQ (firstFemale.loadFileAsString(), "first render");
    EXPECT_EQ (otherCopy.loadFileAsString(), "other session");
    EXPECT_EQ (track.loadFileAsString(), "second render");
}

TEST_F (CueFilesTest, EveryDragOfARenderHandsOutANewNameOfItsOneCopy)
{
    // Dragged into a host that uses it in place, then to a file manager that moves it away: the
    // host's file must not be the one that goes (each drag used to offer the same copy).
    const auto track = makeFile (cueFileForNumber (3), "render");
    const auto name = makeDragTempFile (track, "female");
    // Builds name_n.wav beside the first name, the form later drags of this render take.
    const auto numbered = [&name] (int n)
    { return name.getSiblingFile (name.getFileNameWithoutExtension() + "_" + juce::String (n) + ".wav"); };

    const auto first = makeDragCopy (track, "female");
    const auto second = makeDragCopy (track, "female");
    const auto male = makeDragCopy (track, "male");
    const auto third = makeDragCopy (track, "female");

    // The count is shared across voices: female gets 1 and 2, male 3 and female 4; the male copy
    // keeps its own voice in the name but takes the next number.
    EXPECT_EQ (first, name);
    EXPECT_EQ (second, numbered (2));
    EXPECT_EQ (male.getFileName(), makeDragTempFile (track, "male").getFileNameWithoutExtension() + "_3.wav");
    EXPECT_EQ (third, numbered (4));

    // A file manager moves the second away; the host's first stays, and no name comes back.
    ASSERT_TRUE (second.moveFileTo (folders.root().getChildFile ("Desktop.wav")));
    EXPECT_EQ (first.loadFileAsString(), "render");
    // Moving _2 away does not free its number: the next drag gets 5.
    EXPECT_EQ (makeDragCopy (track, "female"), numbered (5));

    // All of them one file on the disk: the names share the render's one copy.
    struct stat a {}, b {};
    ASSERT_EQ (stat (first.getFullPathName().toRawUTF8(), &a), 0);
    ASSERT_EQ (stat (third.getFullPathName().toRawUTF8(), &b), 0);
    // Equal inode numbers show that the names are hard links to one file, not separate copies.
    EXPECT_EQ (a.st_ino, b.st_ino);
    EXPECT_EQ (track.loadFileAsString(), "render");
}

TEST_F (CueFilesTest, WhereTheFileSystemKeepsNoSecondNameEachDragGetsACopyOfItsOwn)
{
    // This makes each name a separate copy instead of a link; it is turned off again before any
    // ASSERT can end the test early and leave it on.
    refuseDragLinksForTesting (true);
    const auto track = makeFile (cueFileForNumber (3), "render");

    const auto first = makeDragCopy (track, "male");
    const auto second = makeDragCopy (track, "male");
    refuseDragLinksForTesting (false);

    ASSERT_TRUE (first.existsAsFile());
    ASSERT_TRUE (second.existsAsFile());
    EXPECT_NE (first, second);
    EXPECT_EQ (first.loadFileAsString(), "render");
    EXPECT_EQ (second.loadFileAsString(), "render");

    struct stat a {}, b {};
    ASSERT_EQ (stat (first.getFullPathName().toRawUTF8(), &a), 0);
    ASSERT_EQ (stat (second.getFullPathName().toRawUTF8(), &b), 0);
    // Distinct inodes and a link count of 1 show two independent files.
    EXPECT_NE (a.st_ino, b.st_ino);
    EXPECT_EQ (a.st_nlink, 1u);
}

TEST_F (CueFilesTest, ALongTracksCopyIsMadeOffTheDragAndAHostsEditsNeverReachTheNextDrag)
{
    // Longer than what a drag copies on the spot: without its copy a drag hands out nothing.
    const auto track = writeLongCueTrack (3);

    // Until prepareDragCopies makes the copy, the drag returns an empty file and leaves no drag_
    // file behind.
    EXPECT_EQ (makeDragCopy (track, "male"), juce::File());
    EXPECT_EQ (dragFolder.getNumberOfChildFiles (juce::File::findFiles, "drag_*"), 0);

    ASSERT_TRUE (prepareDragCopies (track));
    const auto first = makeDragCopy (track, "male");
    ASSERT_TRUE (first.existsAsFile());
    EXPECT_EQ (first.getSize(), track.getSize());

    // A host that writes into the file it was given: the next drag is handed the render again.
    {
        // Truncating and rewriting through the handed-out name changes the shared copy too, so it
        // no longer matches the render.
        juce::FileOutputStream out (first);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.truncate();
        out.writeText ("a host's edits", false, false, nullptr);
    }

    EXPECT_EQ (makeDragCopy (track, "male"), juce::File()) << "the copy no longer holds the render";
    // Preparing again makes a fresh copy, while the edited file keeps the host's content.
    ASSERT_TRUE (prepareDragCopies (track));
    const auto second = makeDragCopy (track, "male");
    EXPECT_EQ (second.getSize(), track.getSize());
    EXPECT_EQ (first.loadFileAsString(), "a host's edits");
}

TEST_F (CueFilesTest, ANewRenderRetiresTheOldCopyButNeverANameHandedOut)
{
    const auto track = makeFile (cueFileForNumber (3), "first render");
    ASSERT_TRUE (track.setLastModificationTime (juce::Time (2026, 1, 1, 10, 0, 0, 0)));
    const auto handedOut = makeDragCopy (track, "male");
    ASSERT_TRUE (handedOut.existsAsFile());
    // The hidden files are listed before the new render so each one can be checked as gone after
    // preparing.
    const auto hiddenBefore = dragFolder.findChildFiles (juce::File::findFiles, false, ".drag_*");
    EXPECT_EQ (hiddenBefore.size(), 2) << "the render's copy and its count of names handed out";

    track.replaceWithText ("second render");
    ASSERT_TRUE (track.setLastModificationTime (juce::Time (2026, 1, 1, 10, 5, 0, 0)));
    // Preparing for the new render deletes both old hidden files and makes two new ones; the
    // handed-out name, another link to the old copy, keeps the first render.
    ASSERT_TRUE (prepareDragCopies (track));

    for (const auto& hidden : hiddenBefore)
        EXPECT_FALSE (hidden.exists()) << hidden.getFileName();

    EXPECT_EQ (dragFolder.findChildFiles (juce::File::findFiles, false, ".drag_*").size(), 2);
    EXPECT_EQ (handedOut.loadFileAsString(), "first render") << "a host may use it in place";

    // A render that is gone leaves nothing hidden behind at the next preparation.
    const auto other = makeFile (cueFileForNumber (4), "other");
    // Once track 3 is deleted, the next preparation for session 4 clears session 3's hidden pair,
    // leaving only session 4's two.
    ASSERT_TRUE (prepareDragCopies (other));
    ASSERT_TRUE (track.deleteFile());
    ASSERT_TRUE (prepareDragCopies (other));
    EXPECT_EQ (dragFolder.findChildFiles (juce::File::findFiles, false, ".drag_*").size(), 2);
    EXPECT_EQ (handedOut.loadFileAsString(), "first render");
}

TEST_F (CueFilesTest, AFullDiskLeavesNoCopyAndNoDrag)
{
    const auto track = cueFileForNumber (3);
    track.getParentDirectory().createDirectory();
    track.replaceWithText (juce::String::repeatedString ("x", 200000));

    {
        // The limit is below the 200000-character track, so preparing fails and no drag is
        // offered.
        ScopedFileSizeLimit limit (100000);
        EXPECT_FALSE (prepareDragCopies (track));
        EXPECT_EQ (makeDragCopy (track, "male"), juce::File());
    }

    // When the limit ends, neither a finished .wav nor a partial file is left in the drag folder.
    EXPECT_EQ (dragFolder.getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 0);
    EXPECT_EQ (dragFolder.getNumberOfChildFiles (juce::File::findFiles, ".drag-partial-*"), 0);
    EXPECT_TRUE (makeDragCopy (track, "male").existsAsFile()) << "and once there is room again, a drag";
}

TEST_F (CueFilesTest, AFileOfTheCopysNameWithOtherContentStaysAndTheCopyTakesANumberedName)
{
    // A render within the same second of the file time, or a copy that a host edited in place;
    // of another size, or of the same size.
    for (const auto* other : { "audio in the user's project", "a host's edits" })
    {
        // The session number is the string's length, 27 and then 14, so each pass works on a track
        // of its own.
        const auto track = makeFile (cueFileForNumber (juce::String (other).length()), "current render");
        const auto name = makeDragTempFile (track, "male");
        // A file already sits at the copy's name with other content; _2 is deleted so the expected
        // numbered name is free.
        makeFile (name, other);
        const auto numbered = name.getSiblingFile (name.getFileNameWithoutExtension() + "_2.wav");
        numbered.deleteFile();

        const auto copy = makeDragCopy (track, "male");

        EXPECT_EQ (copy, numbered) << other;
        EXPECT_EQ (copy.loadFileAsString(), "current render");
        EXPECT_EQ (name.loadFileAsString(), other);

        const auto next = makeDragCopy (track, "male");
        EXPECT_NE (next, copy) << "the next drag gets a name of its own";
        EXPECT_EQ (next.loadFileAsString(), "current render");
        next.deleteFile();
        copy.deleteFile();
    }
}

TEST_F (CueFilesTest, DragCopiesLiveInTheUsersOwnCacheInAFolderOnlyTheUserCanOpen)
{
    // Even with no TMPDIR, when the temporary folder is the /tmp that every local user shares.
    unsetenv ("TMPDIR");
    // Even with TMPDIR unset, the copy must land in the cache folder under home.
    const auto track = makeFile (cueFileForNumber (3), "render");

    const auto copy = makeDragCopy (track, "male");

    ASSERT_TRUE (copy.existsAsFile());
    EXPECT_EQ (copy.getParentDirectory(), dragFolder);
    EXPECT_EQ (copy.loadFileAsString(), "render");
    struct stat info {};
    // lstat, not stat, so a link at the folder's place would report as a link and fail S_ISDIR.
    ASSERT_EQ (lstat (dragFolder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISDIR (info.st_mode));
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    EXPECT_EQ (info.st_uid, geteuid());
}

TEST_F (CueFilesTest, ADragFolderThatOthersCouldEnterIsNarrowedToTheUser)
{
    ASSERT_TRUE (dragFolder.createDirectory());
    // The folder already exists and is open to everyone; making a copy narrows it to 0700.
    ASSERT_EQ (chmod (dragFolder.getFullPathName().toRawUTF8(), 0777), 0);

    EXPECT_TRUE (makeDragCopy (makeFile (cueFileForNumber (3)), "male").existsAsFile());
    struct stat info {};
    ASSERT_EQ (stat (dragFolder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);
}

TEST_F (CueFilesTest, ALinkPlantedWhereTheDragFolderBelongsIsNotFollowed)
{
    const auto elsewhere = folders.root().getChildFile ("someone else's folder");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (dragFolder.getParentDirectory().createDirectory());
    // The link is placed at dragFolder itself and points to the other folder.
    ASSERT_TRUE (elsewhere.createSymbolicLink (dragFolder, true));
    const auto track = makeFile (cueFileForNumber (3), "render");

    EXPECT_EQ (makeDragCopy (track, "male"), juce::File()) << "no drag rather than a copy redirected";
    // Nothing was written into the linked folder, and the track is untouched.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (track.loadFileAsString(), "render");
}

TEST_F (CueFilesTest, ALinkAtTheCopysNameIsNeitherHandedOnNorWrittenThrough)
{
    // Planted by someone else while the folder was open to others: a link to a file with the
    // copy's very bytes, and a link to a file that does not exist yet.
    const auto track = makeFile (cueFileForNumber (3), "render");
    const auto name = makeDragTempFile (track, "male");
    ASSERT_TRUE (dragFolder.createDirectory());

    for (const auto* linked : { "lookalike.wav", "not yet there.wav" })
    {
        const auto target = folders.root().getChildFile (linked);
        // The target is deleted first so each pass starts fresh; only the lookalike is recreated,
        // and the other target stays missing.
        target.deleteFile();

        if (juce::String (linked) == "lookalike.wav")
            makeFile (target, "render");

        name.deleteFile();
        // The copy's expected name is now a link, so the copy must take another name in the drag
        // folder and leave the link and its target as they were.
        ASSERT_TRUE (target.createSymbolicLink (name, true));

        const auto copy = makeDragCopy (track, "male");

        ASSERT_NE (copy, juce::File()) << linked;
        EXPECT_NE (copy, name) << linked;
        EXPECT_FALSE (copy.isSymbolicLink()) << linked;
        EXPECT_EQ (copy.getParentDirectory(), dragFolder) << linked;
        EXPECT_EQ (copy.loadFileAsString(), "render") << linked;
        EXPECT_TRUE (name.isSymbolicLink()) << "left alone: " << linked;
        EXPECT_EQ (target.existsAsFile(), juce::String (linked) == "lookalike.wav") << "nothing written through the link: " << linked;
        copy.deleteFile();
    }
}

TEST_F (CueFilesTest, WhenNoCopyCanBeMadeNothingIsOfferedAndNeverTheTrackItself)
{
    const auto track = makeFile (cueFileForNumber (5), "render");
    const auto name = makeDragTempFile (track, "male");

    // Every numbered name taken by other content.
    for (int attempt = 1; attempt <= 100; ++attempt)
        makeFile (attempt == 1 ? name : name.getSiblingFile (name.getFileNameWithoutExtension() + "_" + juce::String (attempt) + ".wav"), "other");

    // The first name and _2 to _100 were filled with other content above; the drag returns no file
    // and does not fall back to the track.
    EXPECT_EQ (makeDragCopy (track, "male"), juce::File());

    // A file where the drag folder belongs.
    ASSERT_TRUE (dragFolder.deleteRecursively());
    // A plain file at dragFolder's path means no folder can be made there.
    makeFile (dragFolder, "a file where the drag folder belongs");
    EXPECT_EQ (makeDragCopy (track, "male"), juce::File());

    EXPECT_EQ (track.loadFileAsString(), "render");
}

TEST_F (CueFilesTest, NoDragCopyOfAMissingTrack)
{
    // A track that does not exist and an empty file both give no copy.
    EXPECT_EQ (makeDragCopy (cueFileForNumber (2), "male"), juce::File());
    EXPECT_EQ (makeDragCopy ({}, "male"), juce::File());
}
