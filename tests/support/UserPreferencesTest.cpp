/*
 * Tests how UserPreferences reads and writes its JSON file in the application data folder of a
 * fresh TemporaryUserFolders. Most tests write raw text into the file with the fixture, call
 * load(), and check the getters. Other tests call the setters and inspect the file directly,
 * because each setter is expected to save straight away.
 */
#include "support/UserPreferences.h"

#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    struct UserPreferencesFile : ::testing::Test
    {
        TemporaryUserFolders folders;

        juce::File file() const { return userPrefsFile(); }

        // The parent folder is created first so that replaceWithText has somewhere to write. The
        // ASSERT_TRUE only returns from this helper, so the calling test carries on after a failed
        // write.
        void write (const juce::String& text) const
        {
            file().getParentDirectory().createDirectory();
            ASSERT_TRUE (file().replaceWithText (text));
        }

        // A new instance reads the file with no values carried over, so the result shows what is
        // on disk alone.
        static UiLanguage loadedLanguage()
        {
            UserPreferences preferences;
            preferences.load();
            return preferences.getUiLanguage();
        }
    };

    // Each case gives the file text and the values expected after loading it.
    struct LoadCase
    {
        const char* fileText;
        bool suppress;
        UiLanguage language;
    };
} // namespace

TEST_F (UserPreferencesFile, LivesInTheCuewrightFolderOfTheApplicationData)
{
    EXPECT_EQ (file(), folders.applicationData().getChildFile ("Cuewright/user-prefs.json"));
}

TEST_F (UserPreferencesFile, ReadsValuesTheWayTheyAreStoredOrTyped)
{
    // Names are trimmed and matched regardless of case, and both codes and words work. A number,
    // an unknown name or a top-level array gives system. The flag counts 1 as true and 0 as false.
    const LoadCase cases[] = {
        { R"({"uiLanguage": " English "})",                       false, UiLanguage::english },
        { R"({"uiLanguage": "ZH"})",                              false, UiLanguage::chinese },
        { R"({"uiLanguage": "chinese"})",                         false, UiLanguage::chinese },
        { R"({"uiLanguage": 2})",                                 false, UiLanguage::system },
        { R"({"uiLanguage": "klingon"})",                         false, UiLanguage::system },
        { R"({"suppressMidiTimelineImportWarning": 1})",          true,  UiLanguage::system },
        { R"({"suppressMidiTimelineImportWarning": 0})",          false, UiLanguage::system },
        { R"({"suppressMidiTimelineImportWarning": true, "uiLanguage": "en"})", true, UiLanguage::english },
        { R"([true, "en"])",                                      false, UiLanguage::system },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileText);
        UserPreferences preferences;
        write (R"({"suppressMidiTimelineImportWarning": true, "uiLanguage": "zh"})");
        preferences.load();                                       // not the defaults, so a reset shows
        // The same instance loads again after "zh" and true were loaded. So a key missing from
        // this text must drop back to its default: the "suppressMidiTimelineImportWarning": 1 case
        // expects system, not chinese.
        write (c.fileText);
        preferences.load();
        EXPECT_EQ (preferences.getSuppressMidiTimelineImportWarning(), c.suppress);
        EXPECT_EQ (preferences.getUiLanguage(), c.language);
    }
}

TEST_F (UserPreferencesFile, BrokenMissingOrFolderFilesLeaveTheValuesAndTheFileAlone)
{
    // A truncated object, an empty file, non-JSON text and a JSON null.
    for (const auto* broken : { "{\"uiLanguage\": \"en\"", "", "not json at all", "null" })
    {
        SCOPED_TRACE (broken);
        write (broken);
        const auto before = file().loadFileAsString();

        auto preferences = std::make_unique<UserPreferences>();
        preferences->load();
        EXPECT_EQ (preferences->getUiLanguage(), UiLanguage::system);
        EXPECT_FALSE (preferences->getSuppressMidiTimelineImportWarning());
        // Loading must leave unreadable text exactly as it was, rather than rewriting it with
        // defaults.
        EXPECT_EQ (file().loadFileAsString(), before);
    }

    file().deleteFile();
    EXPECT_EQ (loadedLanguage(), UiLanguage::system);

    file().createDirectory();                                   // a folder with the file's name
    EXPECT_EQ (loadedLanguage(), UiLanguage::system);
    // Loading must not remove or replace a folder that stands where the file should be.
    EXPECT_TRUE (file().isDirectory());
}

// The padded text is valid JSON, yet it is still expected to give defaults, like the integer that
// is too large for 64 bits.
TEST_F (UserPreferencesFile, AHostileFileLeavesTheDefaultsWithoutCrashingOrBlocking)
{
    // A megabyte of brackets overflowed the parser's recursion; the other two are no preferences
    // this system writes either.
    const juce::String texts[] = {
        juce::String::repeatedString ("[", 1024 * 1024),
        R"({"uiLanguage": "en", "suppressMidiTimelineImportWarning": 99999999999999999999})",
        R"({"uiLanguage": "en"})" + juce::String::repeatedString (" ", 70000),
    };

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text.substring (0, 40));
        write (text);
        UserPreferences preferences;
        preferences.load();
        EXPECT_EQ (preferences.getUiLanguage(), UiLanguage::system);
        EXPECT_FALSE (preferences.getSuppressMidiTimelineImportWarning());
    }

    // Opening a FIFO of that name would wait for a writer for ever.
    file().deleteFile();
    ASSERT_EQ (::mkfifo (file().getFullPathName().toRawUTF8(), 0600), 0);
    // The check passes only if load() returns at all instead of waiting on the pipe.
    EXPECT_EQ (loadedLanguage(), UiLanguage::system);
}

// One setter call writes both keys in a fixed order and spacing, including the flag that was never
// set.
TEST_F (UserPreferencesFile, SavesExactlyOneLineOfJson)
{
    UserPreferences preferences;
    preferences.setUiLanguage (UiLanguage::english);

    EXPECT_EQ (file().loadFileAsString(), R"({"suppressMidiTimelineImportWarning": false, "uiLanguage": "en"})");

    preferences.setSuppressMidiTimelineImportWarning();
    EXPECT_EQ (file().loadFileAsString(), R"({"suppressMidiTimelineImportWarning": true, "uiLanguage": "en"})");
    EXPECT_EQ (loadedLanguage(), UiLanguage::english);
}

TEST_F (UserPreferencesFile, UnchangedValuesAreNotWrittenAgain)
{
    UserPreferences preferences;
    preferences.setSuppressMidiTimelineImportWarning();
    // With the file gone, any later save would recreate it, so the file's absence shows that
    // nothing was written.
    ASSERT_TRUE (file().deleteFile());

    preferences.setSuppressMidiTimelineImportWarning();
    // system is already the language, so this setter is expected not to write either.
    preferences.setUiLanguage (UiLanguage::system);
    EXPECT_FALSE (file().exists());
}

TEST_F (UserPreferencesFile, ASaveThatCannotCreateTheFolderIsIgnored)
{
    // A plain file named like the folder stops the folder from being created. The setter must
    // still keep the new value in memory.
    folders.applicationData().getChildFile ("Cuewright").replaceWithText ("a file where the folder should be");

    UserPreferences preferences;
    preferences.setUiLanguage (UiLanguage::chinese);
    EXPECT_EQ (preferences.getUiLanguage(), UiLanguage::chinese);
}
