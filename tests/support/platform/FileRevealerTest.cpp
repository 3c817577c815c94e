// Showing a file in the file manager: the D-Bus request as argument lists (gdbus, else dbus-send),
// the folder opened instead when the bus cannot help, a logged failure, and hostile file names.

#include "support/platform/FileRevealer.h"

#include "support/DebugLog.h"
#include "support/platform/LinkOpener.h"

#include "harness/FakeProgram.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
// Runs a reveal and pumps messages for up to 10 s until its callback fires, returning nullopt if
// it never does. The result lives in a shared slot, so a callback that comes after the wait has
// given up still writes to valid memory.
std::optional<bool> revealAndWait (const juce::File& file)
{
    auto result = std::make_shared<std::optional<bool>>();
    FileRevealer::reveal (file, [result] (bool shown)
                          { *result = shown; });
    MessagePump::runUntil ([result]
                           { return result->has_value(); },
                           10000);
    return *result;
}

// The file is given content so it exists, because reveal only acts on existing files. Its parent
// folders are created first, since replaceWithText needs them.
juce::File cueFileIn (const TemporaryUserFolders& folders, const juce::String& name)
{
    const auto file = folders.documents().getChildFile ("Cuewright").getChildFile ("Cuewrigth_Cue_1").getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("RIFF");
    return file;
}

juce::String pathOfUri (const juce::String& uri)
{
    return juce::URL::removeEscapeChars (uri.fromFirstOccurrenceOf ("file://", false, false));
}
} // namespace

TEST (FileRevealer, AsksTheFileManagerOverTheSessionBusWithAnArgumentList)
{
    TemporaryUserFolders folders;
    FakeProgram xdgOpen (folders.root(), "xdg-open", 0);
    FakeProgram gdbus (folders.root(), "gdbus", 0);
    const auto file = cueFileIn (folders, "Cuewrigth_cue_1.wav");

    EXPECT_EQ (revealAndWait (file), std::optional<bool> (true));

    const auto calls = gdbus.calls();
    ASSERT_EQ (calls.size(), 1u);
    // Every word is its own argument. The items are a one-element array written as ['URI'], and ''
    // is the empty second argument.
    const juce::StringArray expected{ "call", "--session", "--timeout", "10", "--dest", "org.freedesktop.FileManager1", "--object-path", "/org/freedesktop/FileManager1", "--method", "org.freedesktop.FileManager1.ShowItems", "['" + LinkOpener::fileUriFor (file) + "']", "''" };
    EXPECT_EQ (calls[0], expected);
    EXPECT_EQ (LinkOpener::fileUriFor (file), "file://" + file.getFullPathName());
    EXPECT_TRUE (xdgOpen.calls().empty());
}

TEST (FileRevealer, AHostileFileNameRunsNothingAndStaysOneItem)
{
    TemporaryUserFolders folders;
    FakeProgram xdgOpen (folders.root(), "xdg-open", 0);
    FakeProgram gdbus (folders.root(), "gdbus", 1); // no file manager: the folder is opened instead
    // A file name holds no "/": the commands name a file in the working folder, where a shell
    // would run them.
    const auto marker = juce::File::getCurrentWorkingDirectory().getChildFile ("cuewright-reveal-ran");
    marker.deleteFile();
    const juce::String touch ("touch cuewright-reveal-ran");
    // The name mixes command substitution, backticks, semicolons, quotes, brackets, a comma, a
    // backslash, "%41" and non-ASCII text. Each could end a shell command or the ['...'] array
    // early.
    const auto name = "cue $(" + touch + ") `" + touch + "`;" + touch + "; 'x'], ['file:' \"q\" \\ %41 "
                      + juce::String (juce::CharPointer_UTF8 ("\xe6\x8a\xa5\xe5\x8f\xb7")) + ".wav";
    const auto file = cueFileIn (folders, name);
    ASSERT_TRUE (file.existsAsFile());

    EXPECT_EQ (revealAndWait (file), std::optional<bool> (true));

    const auto busCalls = gdbus.calls();
    ASSERT_EQ (busCalls.size(), 1u);
    // There are still 12 arguments, so nothing in the name split into extra ones.
    ASSERT_EQ (busCalls[0].size(), 12);
    const auto items = busCalls[0][10];
    ASSERT_TRUE (items.startsWith ("['file:///") && items.endsWith ("']"));
    // Taking the substring from 2 to length - 2 drops the leading "['" and the trailing "']",
    // leaving the URI alone.
    const auto uri = items.substring (2, items.length() - 2);
    // None of these characters appear raw in the URI, so the array text cannot close early or gain
    // a second item.
    EXPECT_FALSE (uri.containsAnyOf (" '`$;,()[]\"\\"));
    // Removing the escapes gives back the exact path. That includes "%41", which only survives if
    // the URI escaped its "%".
    EXPECT_EQ (pathOfUri (uri), file.getFullPathName());

    // gdbus exits with 1, so the parent folder is opened instead and the reveal still counts as
    // true. That folder is the single argument to xdg-open.
    const auto folderCalls = xdgOpen.calls();
    ASSERT_EQ (folderCalls.size(), 1u);
    ASSERT_EQ (folderCalls[0].size(), 1);
    EXPECT_EQ (pathOfUri (folderCalls[0][0]), file.getParentDirectory().getFullPathName());

    // The marker staying absent shows that no shell ran the commands in the name.
    EXPECT_FALSE (marker.exists());
}

TEST (FileRevealer, WithoutGdbusDbusSendAsks)
{
    TemporaryUserFolders folders;
    FakeProgram xdgOpen (folders.root(), "xdg-open", 0);
    FakeProgram dbusSend (folders.root(), "dbus-send", 0);
    // Only the fakes' folder is on PATH, so no gdbus is found and dbus-send is used.
    OnlyFakesOnPath noRealPrograms (dbusSend.binFolder());
    const auto file = cueFileIn (folders, "Cuewrigth_cue_1,2.wav");

    EXPECT_EQ (revealAndWait (file), std::optional<bool> (true));

    const auto calls = dbusSend.calls();
    ASSERT_EQ (calls.size(), 1u);
    const juce::StringArray expected{ "--session", "--print-reply", "--reply-timeout=10000", "--dest=org.freedesktop.FileManager1", "--type=method_call", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems", "array:string:" + LinkOpener::fileUriFor (file), "string:" };
    EXPECT_EQ (calls[0], expected);
    // dbus-send separates array items with commas, so the comma in the name must be escaped in the
    // URI or it would split into two items.
    EXPECT_FALSE (calls[0][7].fromFirstOccurrenceOf ("array:string:", false, false).containsChar (','));
    EXPECT_TRUE (xdgOpen.calls().empty());
}

TEST (FileRevealer, WithoutAnyWayToAskTheBusTheFolderIsOpened)
{
    TemporaryUserFolders folders;
    FakeProgram xdgOpen (folders.root(), "xdg-open", 0);
    // With neither bus tool on PATH, the parent folder's URI goes straight to xdg-open. That still
    // reports true.
    OnlyFakesOnPath noRealPrograms (xdgOpen.binFolder());
    const auto file = cueFileIn (folders, "Cuewrigth_cue_1.wav");

    EXPECT_EQ (revealAndWait (file), std::optional<bool> (true));

    const auto calls = xdgOpen.calls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray (LinkOpener::fileUriFor (file.getParentDirectory())));
}

TEST (FileRevealer, AFailureEveryWayIsLogged)
{
    TemporaryUserFolders folders;
    FakeProgram xdgOpen (folders.root(), "xdg-open", 4);
    FakeProgram gdbus (folders.root(), "gdbus", 1);
    const auto file = cueFileIn (folders, "Cuewrigth_cue_7.wav");

    // The bus call fails and xdg-open then exits with 4, so the result is false. The path appears
    // in the log.
    EXPECT_EQ (revealAndWait (file), std::optional<bool> (false));
    EXPECT_EQ (xdgOpen.calls().size(), 1u);
    EXPECT_TRUE (DebugLog::instance().getText().contains ("[app] Could not show the file in the file manager: " + file.getFullPathName()));
}

TEST (FileRevealer, OnlyAnExistingFileIsRevealed)
{
    TemporaryUserFolders folders;
    FakeProgram xdgOpen (folders.root(), "xdg-open", 0);
    FakeProgram gdbus (folders.root(), "gdbus", 0);
    const auto logBefore = DebugLog::instance().getText();

    // A null File, a folder and a missing file are each refused with false before anything runs.
    // The log stays unchanged, so refusing is not logged as a failure.
    for (const auto& target : { juce::File(), folders.documents(), folders.documents().getChildFile ("missing.wav") })
    {
        SCOPED_TRACE (target.getFullPathName());
        EXPECT_EQ (revealAndWait (target), std::optional<bool> (false));
    }

    EXPECT_TRUE (gdbus.calls().empty());
    EXPECT_TRUE (xdgOpen.calls().empty());
    EXPECT_EQ (DebugLog::instance().getText(), logBefore);
}
