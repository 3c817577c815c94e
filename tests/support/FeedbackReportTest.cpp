/*
 * Tests for the feedback report: its text built from a diagnostics snapshot, the redaction of
 * local paths, the report file written into the feedback folder and pruned there, the mail link
 * opened through a fake opener and cut down to fit, and the submission that falls back to the
 * clipboard or to naming the saved file. The mail and submission calls answer through callbacks,
 * so the helpers pump messages until the answer comes. Every test builds a TemporaryUserFolders
 * first, and the expected paths are derived from its home, documents and application-data folders.
 */
#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/FeedbackReport.h"
#include "support/JuceCompat.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include "support/ProductInfo.h"

#include "harness/FakeXdgOpen.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
    /** openFeedbackMail, and the messages delivered until its answer comes. */
    bool openMailAndWait (const juce::String& description, const juce::String& report, const juce::File& reportFile)
    {
        // The answer slot is shared with the callback, so it stays alive even if the callback
        // fires after runUntil gives up and this function has returned; the optional tells "no
        // answer yet" apart from an answer of false.
        auto answer = std::make_shared<std::optional<bool>>();
        openFeedbackMail (description, report, reportFile, [answer] (bool opened) { *answer = opened; });
        // The answer must come later, through the message loop; a callback run synchronously
        // inside openFeedbackMail would already have filled the slot here.
        EXPECT_FALSE (answer->has_value()) << "answered inside the call";

        // A timeout is recorded as a failure without stopping the test, and value_or then treats
        // the missing answer as "not opened".
        if (! MessagePump::runUntil ([answer] { return answer->has_value(); }, 10000))
            ADD_FAILURE() << "no answer";

        return answer->value_or (false);
    }

    /** runFeedbackSubmission, and the messages delivered until its result comes. */
    FeedbackSubmitResult submitAndWait (const juce::String& description, const juce::String& report, const juce::File& reportFile)
    {
        auto result = std::make_shared<std::optional<FeedbackSubmitResult>>();
        // Same pattern as openMailAndWait: shared slot, no answer expected inside the call, and a
        // default-constructed result when none arrives in time.
        runFeedbackSubmission (description, report, reportFile, [result] (FeedbackSubmitResult r) { *result = r; });
        EXPECT_FALSE (result->has_value()) << "answered inside the call";

        if (! MessagePump::runUntil ([result] { return result->has_value(); }, 10000))
            ADD_FAILURE() << "no result";

        return result->value_or (FeedbackSubmitResult {});
    }
} // namespace

namespace
{
    /** No X display: the clipboard is unavailable for the scope. */
    struct ScopedNoDisplay
    {
        // Both members are initialised before the constructor body unsets DISPLAY, so they capture
        // the original value; `had` separates an unset variable from one set to an empty string,
        // and the destructor restores it only if it was set.
        juce::String saved { std::getenv ("DISPLAY") };
        bool had = std::getenv ("DISPLAY") != nullptr;

        ScopedNoDisplay() { unsetenv ("DISPLAY"); }
        ~ScopedNoDisplay() { if (had) setenv ("DISPLAY", saved.toRawUTF8(), 1); }
    };

    // At 120 bpm in 4/4 a bar is four half-second beats, 2 s or 96000 samples at 48000 Hz, so bar
    // 2 starts at sample 96000 and two bars make 192000.
    SessionTimeline twoBarTimeline()
    {
        SessionTimeline timeline;
        timeline.sampleRate = 48000.0;
        timeline.totalSamples = 192000;
        timeline.totalBars = 2;
        timeline.tempoChanges = { TempoChange { 1, 1.0, 120.0, 120.0 } };
        timeline.timeSigChanges = { TimeSigChange { 1, 4, 4 } };
        timeline.barSampleMap = { BarSample { 1, 0 }, BarSample { 2, 96000 } };
        timeline.recordedAtMs = 1700000000000;
        timeline.barEventCount = 2;
        return timeline;
    }

    // Paths are placed under the given home so the redaction has something to shorten;
    // useCustomStartBar is off, so customStartBar 5 must not show up in the expected barOptions
    // line.
    DiagnosticsSnapshot fixtureSnapshot (const juce::String& home)
    {
        DiagnosticsSnapshot snapshot;
        snapshot.version = "1.5.0";
        snapshot.recordBuild = "rb-7";
        snapshot.hostDescription = "Ardour";
        snapshot.osText = "Linux";
        snapshot.engineSampleRate = 48000.0;
        snapshot.bpmText = "120";
        snapshot.timeSigText = "4/4";
        snapshot.displayBar = 12;

        auto& status = snapshot.status;
        status.state = WorkflowState::Ready;
        status.stateMessage = "Cue track written to " + home + "/Documents/Cuewright/Cuewrigth_Cue_3/Cuewrigth_cue_3.wav";
        status.hasTimeline = true;
        status.timelineSummary = "Recorded from " + home + "/project";
        status.barEventCount = 64;
        status.tempoChangeCount = 2;
        status.timeSigChangeCount = 1;
        status.analysisStartBar = 1;
        status.totalBars = 64;
        status.cueCount = 70;
        status.totalSamples = 6000000000LL;
        status.sampleRate = 44100.0;
        status.outputWavPath = home + "/Documents/Cuewright/Cuewrigth_Cue_3/Cuewrigth_cue_3.wav";
        status.settings.barOptions.announceBars = false;
        status.settings.barOptions.useCustomStartBar = false;
        status.settings.barOptions.customStartBar = 5;
        status.settings.barOptions.useCustomEndBar = true;
        status.settings.barOptions.customEndBar = 32;
        status.settings.previewOptions.announceTempoPreview = true;
        status.settings.previewOptions.announceTimeSigPreview = false;

        snapshot.timeline = twoBarTimeline();
        return snapshot;
    }

    juce::String reportOfLength (int length)
    {
        juce::String text;

        // Numbered log lines containing spaces, '&', '?' and newlines, all of which need escaping
        // in a link, are appended until the text is long enough, then trimmed to exactly `length`,
        // so the last line may be partial.
        for (int line = 0; text.length() < length; ++line)
            text << "[12:00:00] [state] line " << line << ": Ready & waiting?\n";

        return text.substring (0, length);
    }

    juce::File reportFileIn (const TemporaryUserFolders& folders, const juce::String& name)
    {
        // Only builds the path where report files are written; the file itself is not created.
        return folders.applicationData().getChildFile ("Cuewright/feedback").getChildFile (name);
    }

    juce::String mailPrefix()
    {
        return "mailto:" + ProductInfo::supportMailbox() + "?subject=Cuewright%20Feedback&body=";
    }

    juce::String decodedBody (const juce::String& link)
    {
        // Everything after the first "&body=" is unescaped, so the body can be compared with the
        // mail text as it was composed.
        return juce::URL::removeEscapeChars (link.fromFirstOccurrenceOf ("&body=", false, false));
    }
} // namespace

//==============================================================================
TEST (FeedbackReportText, AFullSnapshotGivesEverySectionInOrder)
{
    TemporaryUserFolders folders;
    const auto home = folders.home().getFullPathName();
    const auto snapshot = fixtureSnapshot (home);
    // The padding spaces and the trailing newline are trimmed in the expected text, and the home
    // path typed by the user is kept as it stands, whereas status, summary and log lines show it
    // as "~".
    const auto description = "  Bars drift after the tempo change in " + home + "/songs/a.mid \n";
    const auto log = "[12:00:00] [app] started\n[12:00:01] [generate] ok cues=70 -> " + home + "/Documents/x.wav";

    // The timeline JSON is folded onto one line; the assertion guards that the section really is a
    // single line.
    const auto timelineJson = cw::compat::jsonOnOneLine (writeTimelineJson (snapshot.timeline));
    ASSERT_FALSE (timelineJson.containsAnyOf ("\r\n"));

    // From the fixture: the sample rate gets one decimal, analysisBars is
    // analysisStartBar..totalBars (1..64), and barOptions names only customEnd because the custom
    // start is off.
    const juce::String expected =
        "Cuewright Feedback Report\n"
        "==========================\n\n"
        "[User]\n"
        "Bars drift after the tempo change in " + home + "/songs/a.mid\n\n"
        "[App]\n"
        "version: 1.5.0\n"
        "recordBuild: rb-7\n"
        "support: " + ProductInfo::supportMailbox() + "\n\n"
        "[System]\n"
        "os: Linux\n"
        "host: Ardour\n"
        "engineSampleRate: 48000.0 Hz\n\n"
        "[Transport UI]\n"
        "displayBar: 12\n"
        "displayBpm: 120\n"
        "displayTimeSig: 4/4\n\n"
        "[Workflow]\n"
        "state: Ready\n"
        "status: Cue track written to ~/Documents/Cuewright/Cuewrigth_Cue_3/Cuewrigth_cue_3.wav\n"
        "hasCachedRecording: yes\n"
        "recordedBarEvents: 64\n"
        "tempoChanges: 2\n"
        "timeSigChanges: 1\n"
        "analysisBars: 1..64\n"
        "projectLengthSamples: 6000000000\n"
        "recordedSampleRate: 44100.0\n"
        "generatedCueCount: 70\n"
        "outputWav: ~/Documents/Cuewright/Cuewrigth_Cue_3/Cuewrigth_cue_3.wav\n"
        "barOptions: announceBars=off, customEnd=32\n"
        "previewOptions: tempo=on, timesig=off\n\n"
        "[Recording Summary]\n"
        "Recorded from ~/project\n\n"
        "[Timeline JSON]\n"
        + timelineJson + "\n\n"
        "[Runtime Log]\n"
        "[12:00:00] [app] started\n[12:00:01] [generate] ok cues=70 -> ~/Documents/x.wav\n";

    EXPECT_EQ (buildFeedbackReport (description, snapshot, log), expected);

    bool ok = false;
    // Round trip: the one-line JSON parses back into a timeline with the fixture's two bars.
    const auto reread = readTimelineJson (juce::JSON::parse (timelineJson), ok);
    EXPECT_TRUE (ok);
    EXPECT_EQ (reread.totalBars, 2);
}

TEST (FeedbackReportText, OptionalSectionsAndLinesAreLeftOut)
{
    TemporaryUserFolders folders;
    auto snapshot = fixtureSnapshot (folders.home().getFullPathName());
    // Each change removes a line or section or gives a fallback: no recordBuild line, no Recording
    // Summary for an empty summary, no Timeline JSON when totalBars is 0, "Unknown" for the
    // out-of-range state 42, "(none)" for an empty WAV path.
    snapshot.recordBuild = {};
    snapshot.status.timelineSummary = {};
    snapshot.timeline.totalBars = 0;
    snapshot.status.state = static_cast<WorkflowState> (42);
    snapshot.status.outputWavPath = {};
    snapshot.status.settings.barOptions.useCustomStartBar = true;
    snapshot.status.settings.barOptions.announceBars = true;

    // A description of only whitespace counts as none, and an empty log becomes "(empty)".
    const auto report = buildFeedbackReport (" \n ", snapshot, {});

    EXPECT_TRUE (report.contains ("[User]\n(no description)\n\n[App]\nversion: 1.5.0\nsupport: "));
    EXPECT_FALSE (report.contains ("recordBuild"));
    EXPECT_FALSE (report.contains ("[Recording Summary]"));
    EXPECT_FALSE (report.contains ("[Timeline JSON]"));
    EXPECT_TRUE (report.contains ("state: Unknown\n"));
    EXPECT_TRUE (report.contains ("outputWav: (none)\n"));
    EXPECT_TRUE (report.contains ("barOptions: announceBars=on, customStart=5, customEnd=32\n"));
    EXPECT_TRUE (report.endsWith ("previewOptions: tempo=on, timesig=off\n\n[Runtime Log]\n(empty)\n"));
}

//==============================================================================
TEST (FeedbackRedaction, PathsShortenToTheirKnownFolders)
{
    TemporaryUserFolders folders;
    const auto home = folders.home().getFullPathName();
    const auto docs = folders.documents().getFullPathName();

    // A known folder is replaced only when the path continues with a separator: docs + "2" is not
    // the documents folder, so it falls back to home and gives "~/Documents2"; home + "er" matches
    // no folder, and such paths keep only their file name.
    const std::pair<juce::String, juce::String> cases[] = {
        { docs + "/Cuewright/Cuewrigth_Cue_1/Cuewrigth_cue_1.wav", "~/Documents/Cuewright/Cuewrigth_Cue_1/Cuewrigth_cue_1.wav" },
        { home + "/music/take.wav", "~/music/take.wav" },
        { home, "~" },
        { docs + "2/take.wav", "~/Documents2/take.wav" },
        { home + "er/take.wav", "take.wav" },
        { "/mnt/other/take.wav", "take.wav" },
        { "take.wav", "take.wav" },
        { "", "(none)" },
    };

    for (const auto& [path, expected] : cases)
        EXPECT_EQ (redactPath (path), expected) << path;
}

TEST (FeedbackRedaction, OnlyWholeFoldersAreReplacedInText)
{
    TemporaryUserFolders folders;
    const auto home = folders.home().getFullPathName();
    const auto name = folders.home().getFileName();

    // In free text the home path is replaced only as a whole folder: it must not be preceded by
    // more path ("/mnt" + home) and must be followed by a separator, the end, a closing quote or a
    // final '.', but not ".old" or "x". "/Users/<name>" counts as home too, and the feedback
    // folder under Library gets a bracketed label.
    const std::pair<juce::String, juce::String> cases[] = {
        { "saved " + home + "/a.wav and " + home + "x/b.wav", "saved ~/a.wav and " + home + "x/b.wav" },
        { "stored in " + home + ".", "stored in ~." },
        { "backup in " + home + ".old/x", "backup in " + home + ".old/x" },
        { "\"" + home + "\"", "\"~\"" },
        { "file://" + home + "/x", "file://~/x" },
        { "/mnt" + home + "/x", "/mnt" + home + "/x" },
        { "/Users/" + name + "/Music/x and /Users/" + name, "~/Music/x and ~" },
        { "/Users/" + name + "er/x", "/Users/" + name + "er/x" },
        { "~/Library/Application Support/Cuewright/feedback/r.txt", "[Cuewright feedback]/r.txt" },
        { "no paths here", "no paths here" },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (redactLocalPaths (text), expected) << text;
}

TEST (FeedbackRedaction, FoldersOutsideHomeAreNamedToo)
{
    TemporaryUserFolders folders;
    const auto elsewhereDocs = folders.root().getChildFile ("disk2/Docs");
    const auto elsewhereConfig = folders.root().getChildFile ("disk2/config");
    // The folders lie outside home, so only the XDG settings can tell redaction what they are.
    elsewhereDocs.createDirectory();
    elsewhereConfig.createDirectory();
    // The documents folder is named through XDG_DOCUMENTS_DIR in a user-dirs.dirs placed in the
    // application-data folder; the config folder is named through XDG_CONFIG_HOME.
    folders.applicationData().getChildFile ("user-dirs.dirs")
        .replaceWithText ("XDG_DOCUMENTS_DIR=\"" + elsewhereDocs.getFullPathName() + "\"\n");
    setenv ("XDG_CONFIG_HOME", elsewhereConfig.getFullPathName().toRawUTF8(), 1);

    const auto wav = elsewhereDocs.getFullPathName() + "/Cuewright/a.wav";
    EXPECT_EQ (redactLocalPaths ("wrote " + wav), "wrote ~/Documents/Cuewright/a.wav");
    EXPECT_EQ (redactPath (wav), "~/Documents/Cuewright/a.wav");
    // The feedback folder under the relocated config home still gets the bracketed label.
    EXPECT_EQ (redactLocalPaths ("at " + elsewhereConfig.getFullPathName() + "/Cuewright/feedback/r.txt"),
               "at [Cuewright feedback]/r.txt");
}

//==============================================================================
TEST (FeedbackReportFile, IsWrittenWithCrLfAndATimeStampedName)
{
    TemporaryUserFolders folders;
    const juce::String report (juce::CharPointer_UTF8 ("Cuewright Feedback Report\n[User]\n\xe5\xb0\x8f\xe8\x8a\x82\n"));

    const auto file = writeFeedbackReportFile (report);

    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory(), folders.applicationData().getChildFile ("Cuewright/feedback"));
    EXPECT_EQ (file.getParentDirectory(), feedbackFolder());

    const auto name = file.getFileName();
    EXPECT_TRUE (name.startsWith ("cuewright-feedback-"));
    EXPECT_TRUE (name.endsWith (".txt"));
    // "cuewright-feedback-" is 19 characters and ".txt" is 4, so the stamp lies between them; 15
    // characters are 8 digits, a dash and 6 digits.
    const auto stamp = name.substring (19, name.length() - 4);
    EXPECT_EQ (stamp.length(), 15);
    EXPECT_TRUE (stamp.substring (0, 8).containsOnly ("0123456789") && stamp[8] == '-'
                 && stamp.substring (9).containsOnly ("0123456789")) << name;

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // Every LF in the report is written as CRLF.
    const auto expected = report.replace ("\n", "\r\n");
    EXPECT_EQ (bytes.toString(), expected);
    // The byte count equals the UTF-8 size of the expected text, so nothing is written before it.
    EXPECT_EQ ((int) bytes.getSize(), (int) expected.getNumBytesAsUTF8()); // no byte-order mark
}

TEST (FeedbackReportFile, ASecondReportInTheSameSecondKeepsTheFirst)
{
    TemporaryUserFolders folders;
    const auto folder = feedbackFolder();
    const auto now = juce::Time::getCurrentTime();

    // Reports already written this second and the next: the new one must replace neither.
    juce::Array<juce::File> earlier;

    // Names for this second and the next are both taken, so even if the clock ticks over before
    // the write, the stamp the writer computes collides with an existing file and it has to pick
    // another name.
    for (const auto& time : { now, now + juce::RelativeTime::seconds (1.0) })
    {
        const auto file = folder.getChildFile ("cuewright-feedback-" + time.formatted ("%Y%m%d-%H%M%S") + ".txt");
        file.replaceWithText ("earlier");
        earlier.add (file);
    }

    const auto written = writeFeedbackReportFile ("later");

    ASSERT_TRUE (written.existsAsFile());
    EXPECT_FALSE (earlier.contains (written));
    EXPECT_EQ (written.loadFileAsString(), "later");

    for (const auto& file : earlier)
        EXPECT_EQ (file.loadFileAsString(), "earlier") << file.getFileName();
}

TEST (FeedbackReportFile, AFolderThatCannotBeMadeGivesNoFile)
{
    TemporaryUserFolders folders;
    // A plain file at the folder's path makes creating the feedback folder fail.
    const auto blocker = folders.applicationData().getChildFile ("Cuewright/feedback");
    blocker.getParentDirectory().createDirectory();
    blocker.replaceWithText ("a file where the folder should be");

    const auto prepared = prepareFeedbackReport ("desc", fixtureSnapshot (folders.home().getFullPathName()), "log");

    // Without a file, prepareFeedbackReport still returns the report text; submitting it then
    // fails with the write-failure message.
    EXPECT_EQ (prepared.reportFile, juce::File());
    EXPECT_TRUE (prepared.report.startsWith ("Cuewright Feedback Report\n"));

    const auto result = submitAndWait ("desc", prepared.report, prepared.reportFile);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, textCannotWriteLogFile());
}

TEST (FeedbackReportFile, OnlyTheTenNewestReportsAreKept)
{
    TemporaryUserFolders folders;
    const auto folder = feedbackFolder();
    const auto base = juce::Time (2024, 0, 1, 12, 0);

    // Twelve old reports whose names do not follow their ages.
    const int ageOrder[] = { 7, 2, 11, 0, 5, 9, 1, 10, 3, 8, 6, 4 };
    juce::Array<juce::File> byAge; // index = age rank, 0 = oldest
    byAge.resize (12);

    for (int i = 0; i < 12; ++i)
    {
        // Distinct names from i % 10 and i / 10; for example i = 11 gives a name ending
        // "1-000001.txt".
        const auto file = folder.getChildFile ("cuewright-feedback-2024010" + juce::String (i % 10) + "-00000" + juce::String (i / 10) + ".txt");
        file.replaceWithText ("old");
        // Each file's age comes from its modification time, an hour apart per rank; the name plays
        // no part.
        file.setLastModificationTime (base + juce::RelativeTime::hours (ageOrder[i]));
        byAge.set (ageOrder[i], file);
    }

    const auto other = folder.getChildFile ("notes.txt");
    other.replaceWithText ("not a report");
    // A directory whose name matches the report pattern, and notes.txt beside it, must both be
    // left alone by the pruning.
    const auto subfolder = folder.getChildFile ("cuewright-feedback-folder.txt");
    subfolder.createDirectory();

    const auto written = writeFeedbackReportFile ("new");

    ASSERT_TRUE (written.existsAsFile());

    // Twelve old reports plus the new one make thirteen; keeping ten removes the three with the
    // oldest modification times, ranks 0, 1 and 2, while the new file, modified now, is kept.
    for (int age = 0; age < 12; ++age)
        EXPECT_EQ (byAge[age].existsAsFile(), age >= 3) << "age rank " << age;

    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "cuewright-feedback-*.txt").size(), 10);
    EXPECT_TRUE (other.existsAsFile());
    EXPECT_TRUE (subfolder.isDirectory());

    // At ten, one more write removes exactly the oldest.
    const auto next = writeFeedbackReportFile ("newer");
    EXPECT_TRUE (next.existsAsFile());
    EXPECT_FALSE (byAge[3].existsAsFile());
    EXPECT_TRUE (byAge[4].existsAsFile());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "cuewright-feedback-*.txt").size(), 10);
}

//==============================================================================
TEST (FeedbackMail, AShortReportGoesIntoTheLinkWhole)
{
    TemporaryUserFolders folders;
    // With the fake opener set to 0 the link counts as opened, as the assertions below expect.
    FakeXdgOpen opener (folders.root(), 0);
    // URL-reserved and shell characters; the raw body part of the link must contain none of them,
    // so each one has to be percent-escaped.
    const juce::String report ("Report & more: 100% \"done\"?\n$(touch x) `y`;");

    EXPECT_TRUE (openMailAndWait ("  ", report, reportFileIn (folders, "cuewright-feedback-1.txt")));

    const auto links = opener.links();
    ASSERT_EQ (links.size(), 1);
    EXPECT_TRUE (links[0].startsWith (mailPrefix()));
    EXPECT_FALSE (links[0].fromFirstOccurrenceOf ("&body=", false, false).containsAnyOf (" \n&?=\"`;#"));
    // The whitespace-only description shows as "(none)" and the short report appears whole, with
    // no truncation note.
    EXPECT_EQ (decodedBody (links[0]), "Cuewright feedback\n\nDescription:\n(none)\n\n---- diagnostic log ----\n\n" + report);
    EXPECT_EQ (links[0], buildFeedbackMailLink ("", report));
}

TEST (FeedbackMail, ALongReportIsCutUntilTheLinkFits)
{
    TemporaryUserFolders folders;
    FakeXdgOpen opener (folders.root(), 0);
    // A 30000-character report makes a link far over the limit, so it is cut to two thirds at a
    // time until the link fits.
    const auto report = reportOfLength (30000);
    const auto reportFile = reportFileIn (folders, "cuewright-feedback-20240101-120000.txt");

    EXPECT_TRUE (openMailAndWait ("It drifts", report, reportFile));

    const auto links = opener.links();
    ASSERT_EQ (links.size(), 1);
    EXPECT_LE (links[0].length(), maximumFeedbackMailLinkLength);
    // Each cut keeps two thirds of the report, so the first link that fits should still be well
    // over half the limit.
    EXPECT_GT (links[0].length(), maximumFeedbackMailLinkLength / 2); // cut by thirds, not more than needed

    const auto body = decodedBody (links[0]);
    // The truncation note follows the kept text and names the report file by its redacted path
    // under ~/.config.
    const auto note = juce::String (juce::CharPointer_UTF8 ("\n...(log truncated in mail \xe2\x80\x94 full copy at "))
                    + "~/.config/Cuewright/feedback/cuewright-feedback-20240101-120000.txt)\n";
    ASSERT_TRUE (body.endsWith (note));

    const auto header = juce::String ("Cuewright feedback\n\nDescription:\nIt drifts\n\n---- diagnostic log ----\n\n");
    ASSERT_TRUE (body.startsWith (header));
    const auto keptReport = body.substring (header.length(), body.length() - note.length());
    EXPECT_TRUE (report.startsWith (keptReport));
    // The kept text is a prefix of the original and longer than 400 characters, the floor below
    // which no further cut is made.
    EXPECT_GT (keptReport.length(), 400);
}

TEST (FeedbackMail, ARefusedFullReportIsNotRetriedShorter)
{
    TemporaryUserFolders folders;
    // With the fake set to 1 every link is refused.
    FakeXdgOpen opener (folders.root(), 1);

    EXPECT_FALSE (openMailAndWait ("d", reportOfLength (2000), reportFileIn (folders, "r.txt")));
    // The whole report fitted, so the refusal is final: exactly one link is tried.
    EXPECT_EQ (opener.links().size(), 1);
}

TEST (FeedbackMail, ARefusedCutReportIsCutFurtherThenGivenUp)
{
    TemporaryUserFolders folders;
    FakeXdgOpen opener (folders.root(), 1);

    EXPECT_FALSE (openMailAndWait ("d", reportOfLength (30000), reportFileIn (folders, "r.txt")));

    const auto links = opener.links();
    // After a refused cut link, further cut links are tried, each within the limit and shorter
    // than the one before, until the cutter has none left.
    ASSERT_GE (links.size(), 2);

    for (int i = 0; i < links.size(); ++i)
    {
        EXPECT_LE (links[i].length(), maximumFeedbackMailLinkLength);

        if (i > 0)
        {
            EXPECT_LT (links[i].length(), links[i - 1].length());
        }
    }
}

TEST (FeedbackMail, NoLinkIsOpenedWhenEvenAShortReportDoesNotFit)
{
    TemporaryUserFolders folders;
    FakeXdgOpen opener (folders.root(), 0);
    // 2000 repetitions make an 18000-character description whose escaped form already exceeds the
    // limit, so no amount of cutting the report can make a link fit.
    const auto longDescription = juce::String::repeatedString ("too long ", 2000);

    // Cutting stops at the 400-character floor (1000 -> ... -> under 400) without ever fitting.
    EXPECT_FALSE (openMailAndWait (longDescription, reportOfLength (1000), reportFileIn (folders, "r.txt")));
    // A 300-character report is below the floor and is never cut; its link does not fit either, so
    // nothing is opened.
    EXPECT_FALSE (openMailAndWait (longDescription, reportOfLength (300), reportFileIn (folders, "r.txt")));
    EXPECT_TRUE (opener.links().isEmpty());
}

//==============================================================================
TEST (FeedbackSubmission, AnOpenedMailClientReportsTheRedactedCopy)
{
    TemporaryUserFolders folders;
    FakeXdgOpen opener (folders.root(), 0);
    // prepareFeedbackReport builds the text and writes the file, which the success message then
    // names.
    const auto prepared = prepareFeedbackReport ("It drifts", fixtureSnapshot (folders.home().getFullPathName()), "log line");
    ASSERT_TRUE (prepared.reportFile.existsAsFile());

    const auto result = submitAndWait ("It drifts", prepared.report, prepared.reportFile);

    // The message and the debug log both show the report path redacted to "~/.config/...".
    const auto redacted = "~/.config/Cuewright/feedback/" + prepared.reportFile.getFileName();
    EXPECT_TRUE (result.ok);
    EXPECT_EQ (result.message, textMailClientOpened (redacted));
    EXPECT_TRUE (DebugLog::instance().getText().contains ("[feedback] Submitted feedback report: " + redacted));
    EXPECT_EQ (opener.links().size(), 1);
}

// The clipboard is an X selection: the test runs on an X server of its own.
TEST (FeedbackSubmissionOnDesktop, WithoutAMailClientTheReportGoesToTheClipboard)
{
    TemporaryUserFolders folders;
    // With the fake set to 3 the mail client counts as unavailable, so the submission falls back
    // to the clipboard.
    FakeXdgOpen opener (folders.root(), 3);
    const auto prepared = prepareFeedbackReport ("It drifts", fixtureSnapshot (folders.home().getFullPathName()), "log line");

    const auto result = submitAndWait ("It drifts", prepared.report, prepared.reportFile);

    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, textCannotOpenMailClient (ProductInfo::supportMailbox()));
    // The clipboard receives the full report text, not the cut mail body.
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), prepared.report);
    EXPECT_EQ (opener.links().size(), 1);
}

TEST (FeedbackSubmission, WithoutMailClientOrClipboardTheUserIsToldWhereTheReportIs)
{
    TemporaryUserFolders folders;
    FakeXdgOpen opener (folders.root(), 3);
    // With DISPLAY unset the clipboard is unavailable too, so the message must name the saved
    // file's redacted path and the support mailbox, and nothing is added to the debug log.
    ScopedNoDisplay noDisplay;
    const auto prepared = prepareFeedbackReport ("It drifts", fixtureSnapshot (folders.home().getFullPathName()), "log line");

    const auto logBefore = DebugLog::instance().getText();

    const auto result = submitAndWait ("It drifts", prepared.report, prepared.reportFile);

    EXPECT_FALSE (result.ok);
    EXPECT_NE (result.message, textCannotOpenMailClient (ProductInfo::supportMailbox()));
    EXPECT_TRUE (result.message.contains ("~/.config/Cuewright/feedback/" + prepared.reportFile.getFileName()));
    EXPECT_TRUE (result.message.contains (ProductInfo::supportMailbox()));
    EXPECT_EQ (DebugLog::instance().getText(), logBefore);
}

TEST (FeedbackSubmission, AMissingReportFileIsAWriteFailure)
{
    TemporaryUserFolders folders;
    FakeXdgOpen opener (folders.root(), 0);

    // A default File and a file that does not exist both count as a write failure, and neither
    // opens a link.
    for (const auto& file : { juce::File(), reportFileIn (folders, "cuewright-feedback-missing.txt") })
    {
        const auto result = submitAndWait ("d", "report", file);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.message, textCannotWriteLogFile());
    }

    EXPECT_TRUE (opener.links().isEmpty());
}
