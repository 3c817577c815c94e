/*
 * Builds a plain-text diagnostics report, saves it in a feedback folder that keeps only the newest
 * files, hides the user's folder paths in it, and sends it by mail or clipboard.
 * prepareFeedbackReport builds the text and writes the file. runFeedbackSubmission checks that
 * file, then either copies the report to the clipboard (no support mailbox) or calls
 * openFeedbackMail. openFeedbackMail drives a FeedbackMailLinkCutter through continueMailAttempt,
 * handing ever shorter links to the system while a cut link is refused. Every result reaches the
 * caller through a callback, and the failures found before any link is opened are posted with
 * callAsync.
 */
#include "support/FeedbackReport.h"

#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/FeedbackMailLink.h"
#include "support/JuceCompat.h"
#include "support/platform/LinkOpener.h"
#include "support/platform/PlatformFolders.h"
#include "support/ProductInfo.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
    // How many of the newest report files pruneFeedbackReports leaves; it deletes the rest.
    constexpr int reportsKept = 10;

    // Used both to name new reports and as the pattern pruning matches, so only files whose names
    // start with it are ever pruned.
    const juce::String reportFilePrefix ("cuewright-feedback-");
    const juce::String feedbackLabel ("[Cuewright feedback]");

    juce::String onOff (bool on) { return on ? "on" : "off"; }

    juce::String oneDecimal (double value) { return juce::String (value, 1); }

    /** A folder path usable for matching: empty for an unknown folder or the root itself (a home of
        "/" would otherwise turn every slash into "~"). */
    juce::String matchableFolder (const juce::File& folder)
    {
        const auto path = folder.getFullPathName();
        // An empty result makes the helpers below skip that folder: replaceWholeFolder returns the
        // text unchanged and isInsideFolder returns false.
        return path == "/" ? juce::String() : path;
    }

    bool isNameCharacter (juce::juce_wchar c)
    {
        // These characters decide whole-folder matches: "/home/al" inside "/home/alice" is left
        // alone because 'i' continues the name.
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == '.' || c == '~';
    }

    /** Whether a folder name ends at this index of the text: at the end, at a "/", or at a
        character that cannot continue a name. A "." counts as an end only when punctuation or
        a blank follows it (the end of a sentence, not "alice.old"). */
    bool endsFolderAt (const juce::String& text, int index)
    {
        // Past the end counts as an end, so a path that closes the text still matches.
        if (index >= text.length())
            return true;

        const auto c = text[index];

        if (c == '.')
        {
            const auto next = text[index + 1];
            // At the last index text[index + 1] reads the terminating zero, so a trailing "." ends
            // the name: "/home/al." matches, "/home/al.old" does not.
            return next == 0 || juce::CharacterFunctions::isWhitespace (next) || juce::String ("\"')]},;:!?").containsChar (next);
        }

        return ! isNameCharacter (c);
    }

    /** Replaces every occurrence of the folder that stands as a whole folder: not preceded by a name
        character, and (unless the pattern itself ends with "/") not continued by one. */
    juce::String replaceWholeFolder (const juce::String& text, const juce::String& folder, const juce::String& replacement)
    {
        if (folder.isEmpty())
            return text;

        // A pattern ending in "/" carries its own boundary, so nothing after it is checked.
        const auto needsEnd = ! folder.endsWithChar ('/');
        juce::String result;
        int copiedUpTo = 0;
        int searchFrom = 0;

        for (;;)
        {
            const auto found = text.indexOf (searchFrom, folder);

            if (found < 0)
                break;

            const auto end = found + folder.length();
            const auto startsWhole = found == 0 || ! isNameCharacter (text[found - 1]);

            // With folder "/home/al" and text "/home/al/x /home/alice", the first match is
            // followed by '/' and is replaced, and the second is followed by 'i' and is kept.
            if (startsWhole && (! needsEnd || endsFolderAt (text, end)))
            {
                result << text.substring (copiedUpTo, found) << replacement;
                // The search resumes after the replaced text, so a replacement that contains the
                // folder is never matched again.
                copiedUpTo = searchFrom = end;
            }
            else
            {
                // Moving on by a single character still finds a match that overlaps the refused
                // one.
                searchFrom = found + 1;
            }
        }

        // The tail after the last replacement is appended; with no match this is the original
        // text.
        return result + text.substring (copiedUpTo);
    }

    /** The path is the folder or lies inside it. */
    bool isInsideFolder (const juce::String& path, const juce::String& folder)
    {
        // The prefix must be followed by '/' or end the path, so "/home/alice" does not lie inside
        // "/home/al".
        return folder.isNotEmpty() && path.startsWith (folder)
            && (path.length() == folder.length() || path[folder.length()] == '/');
    }

    juce::String barOptionsText (const BarAnnouncementOptions& options)
    {
        // Custom bars appear only when they are enabled, e.g. "announceBars=on, customStart=5".
        juce::String text ("announceBars=" + onOff (options.announceBars));

        if (options.useCustomStartBar)
            text << ", customStart=" << options.customStartBar;

        if (options.useCustomEndBar)
            text << ", customEnd=" << options.customEndBar;

        return text;
    }

    juce::String truncationNote (const juce::File& reportFile)
    {
        // Closes each cut report in the mail and points to the saved copy by its redacted path, so
        // a truncated mail still tells where the full report is.
        return juce::String (juce::CharPointer_UTF8 ("\n...(log truncated in mail \xe2\x80\x94 full copy at "))
             + redactPath (reportFile.getFullPathName()) + ")\n";
    }

    juce::String mailLinkPrefix()
    {
        // Only the subject is escaped here; the mailbox goes in as it is, and the callers append
        // the escaped body after "&body=".
        return "mailto:" + ProductInfo::supportMailbox() + "?subject=" + escapeForMailLink ("Cuewright Feedback") + "&body=";
    }

    /** The mail client could not be opened and there is no clipboard either (no display): the user
        can only send the saved file. */
    juce::String textCannotOpenMailClientReportSaved (const juce::String& reportPath, const juce::String& supportAddress)
    {
        return pickText ("无法打开邮件客户端，剪贴板也不可用。报告已保存到：\n",
                         "Cannot open mail client, and the clipboard is not available. The report is saved at:\n")
             + reportPath
             + pickText ("\n请手动发送至 ", "\nPlease send it manually to ")
             + supportAddress;
    }
} // namespace

//==============================================================================
juce::String buildFeedbackReport (const juce::String& description,
                                  const DiagnosticsSnapshot& snapshot,
                                  const juce::String& logText)
{
    // Sections follow a fixed order; the status message, summary, output path and log pass through
    // the redaction helpers before they are written.
    const auto& status = snapshot.status;
    const auto& settings = status.settings;
    const auto trimmedDescription = description.trim();

    juce::String report;
    report << "Cuewright Feedback Report\n"
           << "==========================\n\n";

    report << "[User]\n"
           << (trimmedDescription.isEmpty() ? juce::String ("(no description)") : trimmedDescription) << "\n\n";

    report << "[App]\n"
           << "version: " << snapshot.version << "\n";

    if (snapshot.recordBuild.isNotEmpty())
        report << "recordBuild: " << snapshot.recordBuild << "\n";

    const auto support = ProductInfo::supportMailbox();
    // An empty mailbox is written as "(none)". runFeedbackSubmission tests the same emptiness to
    // copy the report to the clipboard instead of opening mail.
    report << "support: " << (support.isEmpty() ? juce::String ("(none)") : support) << "\n\n";

    report << "[System]\n"
           << "os: " << snapshot.osText << "\n"
           << "host: " << snapshot.hostDescription << "\n"
           << "engineSampleRate: " << oneDecimal (snapshot.engineSampleRate) << " Hz\n\n";

    report << "[Transport UI]\n"
           << "displayBar: " << juce::String (snapshot.displayBar) << "\n"
           << "displayBpm: " << snapshot.bpmText << "\n"
           << "displayTimeSig: " << snapshot.timeSigText << "\n\n";

    report << "[Workflow]\n"
           << "state: " << workflowStateName (status.state) << "\n"
           << "status: " << redactLocalPaths (status.stateMessage) << "\n"
           << "hasCachedRecording: " << (status.hasTimeline ? "yes" : "no") << "\n"
           << "recordedBarEvents: " << juce::String (status.barEventCount) << "\n"
           << "tempoChanges: " << juce::String (status.tempoChangeCount) << "\n"
           << "timeSigChanges: " << juce::String (status.timeSigChangeCount) << "\n"
           << "analysisBars: " << juce::String (status.analysisStartBar) << ".." << juce::String (status.totalBars) << "\n"
           << "projectLengthSamples: " << juce::String (status.totalSamples) << "\n"
           << "recordedSampleRate: " << oneDecimal (status.sampleRate) << "\n"
           << "generatedCueCount: " << juce::String (status.cueCount) << "\n"
           << "outputWav: " << redactPath (status.outputWavPath) << "\n"
           << "barOptions: " << barOptionsText (settings.barOptions) << "\n"
           << "previewOptions: tempo=" << onOff (settings.previewOptions.announceTempoPreview)
           << ", timesig=" << onOff (settings.previewOptions.announceTimeSigPreview) << "\n\n";

    if (status.timelineSummary.isNotEmpty())
        report << "[Recording Summary]\n" << redactLocalPaths (status.timelineSummary) << "\n\n";

    if (snapshot.timeline.isValid())
        report << "[Timeline JSON]\n" << cw::compat::jsonOnOneLine (writeTimelineJson (snapshot.timeline)) << "\n\n";

    report << "[Runtime Log]\n"
           << (logText.isEmpty() ? juce::String ("(empty)") : redactLocalPaths (logText)) << "\n";

    return report;
}

//==============================================================================
juce::File feedbackFolder()
{
    const auto appData = PlatformFolders::applicationData();

    // A default File means no application-data folder is known, and the callers treat it as
    // failure.
    if (appData == juce::File())
        return {};

    const auto folder = appData.getChildFile ("Cuewright").getChildFile ("feedback");
    // The result of createDirectory is not checked; a folder that could not be made shows up when
    // the file fails to be written.
    folder.createDirectory();
    return folder;
}

juce::File writeFeedbackReportFile (const juce::String& reportText)
{
    const auto folder = feedbackFolder();

    if (folder == juce::File())
        return {};

    // The stamp has one-second resolution, so the loop below gives a second report in the same
    // second the suffix "-2", then "-3".
    const auto baseName = reportFilePrefix + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    auto file = folder.getChildFile (baseName + ".txt");

    for (int n = 2; file.exists(); ++n)
        file = folder.getChildFile (baseName + "-" + juce::String (n) + ".txt");

    // Written without a byte-order mark, with "\r\n" line endings.
    const auto written = file.replaceWithText (reportText, false, false, "\r\n");
    // Pruning runs even when writing failed, which only removes older reports beyond the kept ten.
    pruneFeedbackReports();

    // An empty File tells the caller the write failed; runFeedbackSubmission then reports that no
    // log file could be written.
    return written && file.existsAsFile() ? file : juce::File();
}

void pruneFeedbackReports()
{
    const auto folder = feedbackFolder();

    if (folder == juce::File() || ! folder.isDirectory())
        return;

    struct Report
    {
        juce::File file;
        juce::int64 lastWriteMs;
    };

    std::vector<Report> reports;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, reportFilePrefix + "*.txt", juce::File::findFiles))
    {
        // JUCE gives time 0 for a time it cannot read, which sorts it as the oldest.
        reports.push_back ({ entry.getFile(), entry.getModificationTime().toMilliseconds() });
    }

    // Ten or fewer reports: nothing to delete, and no sort is needed.
    if ((int) reports.size() <= reportsKept)
        return;

    // Newest first, so the entries from index reportsKept on are the oldest: of 13 reports, the 3
    // oldest are deleted.
    std::sort (reports.begin(), reports.end(), [] (const Report& a, const Report& b) { return a.lastWriteMs > b.lastWriteMs; });

    for (auto i = (size_t) reportsKept; i < reports.size(); ++i)
        reports[i].file.deleteFile();
}

PreparedFeedbackReport prepareFeedbackReport (const juce::String& description,
                                              const DiagnosticsSnapshot& snapshot,
                                              const juce::String& logText)
{
    PreparedFeedbackReport prepared;
    prepared.report = buildFeedbackReport (description, snapshot, logText);
    // The report text is returned even when the file could not be written; reportFile is then an
    // empty File.
    prepared.reportFile = writeFeedbackReportFile (prepared.report);
    return prepared;
}

//==============================================================================
juce::String redactLocalPaths (const juce::String& text)
{
    auto result = text;
    const auto home = matchableFolder (PlatformFolders::userHome());

    if (home.isNotEmpty())
    {
        // The home folder goes first, so paths inside it read "~/..." before the patterns below
        // run.
        result = replaceWholeFolder (result, home, "~");

        // The same user's folders as a Mac writes them, for paths copied from another machine.
        const auto name = home.fromLastOccurrenceOf ("/", false, false);

        if (name.isNotEmpty())
        {
            // The form with "/" runs first and turns "/Users/name/x" into "~/x". The next line
            // then catches the folder on its own.
            result = replaceWholeFolder (result, "/Users/" + name + "/", "~/");
            result = replaceWholeFolder (result, "/Users/" + name, "~");
        }
    }

    // Inside the home folder this has already become "~/..."; this catches a documents folder
    // kept elsewhere (another disk, a network share).
    if (const auto docs = matchableFolder (PlatformFolders::userDocuments()); docs.isNotEmpty())
        result = replaceWholeFolder (result, docs, "~/Documents");

    // A plain replace on the "~" form produced above, for the feedback folder as it sits under the
    // macOS application-support folder.
    result = result.replace ("~/Library/Application Support/Cuewright/feedback/", feedbackLabel + "/");

    if (const auto appData = matchableFolder (PlatformFolders::applicationData()); appData.isNotEmpty())
        result = replaceWholeFolder (result, appData + "/Cuewright/feedback/", feedbackLabel + "/");

    return result;
}

juce::String redactPath (const juce::String& path)
{
    if (path.isEmpty())
        return "(none)";

    const auto docs = matchableFolder (PlatformFolders::userDocuments());
    const auto home = matchableFolder (PlatformFolders::userHome());
    juce::String shortened;

    // Documents is tested before home, so a path in it reads "~/Documents/..." whatever the folder
    // is really called.
    if (isInsideFolder (path, docs))
        shortened = "~/Documents/" + path.substring (docs.length() + 1);
    else if (isInsideFolder (path, home))
        shortened = "~" + path.substring (home.length());
    else
        shortened = path.fromLastOccurrenceOf ("/", false, false);

    // The shortened path still passes through redactLocalPaths, which also maps the feedback
    // folder to its label.
    return redactLocalPaths (shortened);
}

//==============================================================================
juce::String buildFeedbackMailBody (const juce::String& description, const juce::String& reportText)
{
    const auto trimmedDescription = description.trim();

    // An empty description reads "(none)"; the report follows the log separator as it is.
    return "Cuewright feedback\n\n"
           "Description:\n"
         + (trimmedDescription.isEmpty() ? juce::String ("(none)") : trimmedDescription)
         + "\n\n"
           "---- diagnostic log ----\n\n"
         + reportText;
}

juce::int64 feedbackDescriptionLength (const juce::String& description)
{
    // The description's length as it will appear escaped in the mail link.
    return escapedMailLinkLength (description);
}

juce::String buildFeedbackMailLink (const juce::String& description, const juce::String& reportText)
{
    return mailLinkPrefix() + escapeForMailLink (buildFeedbackMailBody (description, reportText));
}

namespace
{
    /** One mail submission's progress: the cuts of its report, and whom to tell. */
    struct MailAttempt
    {
        // Lives as long as the shared_ptr captured by each pending callback, so the cutter keeps
        // its progress between link attempts.
        FeedbackMailLinkCutter links;
        std::function<void (FeedbackMailOutcome)> onDone;
    };

    void finishMailAttempt (const std::shared_ptr<MailAttempt>& attempt, FeedbackMailOutcome outcome)
    {
        // onDone may be empty, and then the outcome is dropped.
        if (attempt->onDone != nullptr)
            attempt->onDone (outcome);
    }

    /** Hands the first link that fits to the system; a refused cut link is cut further and tried
        again. Every end is reported from a later message. */
    void continueMailAttempt (std::shared_ptr<MailAttempt> attempt)
    {
        // The first call gives the first link that fits; each later call gives one cut further.
        const auto link = attempt->links.nextLink();

        if (! link.has_value())
        {
            // With no link left, notOpened is posted to a later message, never reported within
            // this call.
            juce::MessageManager::callAsync ([attempt]
                                             { finishMailAttempt (attempt, FeedbackMailOutcome::notOpened); });
            return;
        }

        LinkOpener::openLink (*link, [attempt] (bool opened)
                              {
                                  // The same flag picks the success outcome and decides whether a
                                  // refusal ends the attempt or leads to another cut.
                                  const auto whole = attempt->links.carriesWholeReport();

                                  if (opened)
                                      finishMailAttempt (attempt, whole ? FeedbackMailOutcome::openedWithWholeReport
                                                                        : FeedbackMailOutcome::openedWithStartOfReport);
                                  // Refusing the full report is not about its length: a shorter
                                  // one will not help.
                                  else if (whole)
                                      finishMailAttempt (attempt, FeedbackMailOutcome::notOpened);
                                  else
                                      continueMailAttempt (attempt); });
    }

    void deliverLater (std::function<void (FeedbackSubmitResult)> deliver, FeedbackSubmitResult result)
    {
        // The callback and result are moved into the posted call, so the result arrives on a later
        // message even when it is known at once.
        juce::MessageManager::callAsync ([deliver = std::move (deliver), result = std::move (result)]
                                         { deliver (result); });
    }
} // namespace

void openFeedbackMail (const juce::String& description,
                       const juce::String& reportText,
                       const juce::File& reportFile,
                       std::function<void (FeedbackMailOutcome)> onDone)
{
    // The body head is built with an empty report; the cutter adds the report, cut as needed,
    // after it.
    continueMailAttempt (std::make_shared<MailAttempt> (MailAttempt {
        FeedbackMailLinkCutter (mailLinkPrefix(), buildFeedbackMailBody (description, {}), reportText,
                                truncationNote (reportFile), maximumFeedbackMailLinkLength),
        std::move (onDone) }));
}

void runFeedbackSubmission (const juce::String& description,
                            const juce::String& report,
                            const juce::File& reportFile,
                            std::function<void (FeedbackSubmitResult)> onResult)
{
    const auto deliver = [onResult] (FeedbackSubmitResult result)
    {
        if (onResult != nullptr)
            onResult (std::move (result));
    };

    // Without a saved file nothing is sent: a failure message is delivered on a later message.
    if (reportFile.getFullPathName().isEmpty() || ! reportFile.existsAsFile())
    {
        deliverLater (deliver, { false, textCannotWriteLogFile() });
        return;
    }

    const auto redactedReportPath = redactPath (reportFile.getFullPathName());

    // A build without a support mailbox opens no mail: the report goes to the clipboard.
    if (ProductInfo::supportMailbox().isEmpty())
    {
        // An empty report is not copied, and the copied flag picks the wording of the message.
        const auto copied = report.isNotEmpty() && DebugLog::copyToClipboard (report);
        deliverLater (deliver, { false, textNoSupportAddressReportKept (redactedReportPath, copied) });
        return;
    }

    // The report is captured by value, so the clipboard copy made when the mail holds only the
    // start still has the full text.
    openFeedbackMail (description, report, reportFile, [deliver, report, redactedReportPath] (FeedbackMailOutcome outcome)
                      {
                          FeedbackSubmitResult result;

                          if (outcome != FeedbackMailOutcome::notOpened)
                          {
                              // Logged only when a mail client opened, with the redacted path.
                              DebugLog::instance().append ("Submitted feedback report: " + redactedReportPath, "feedback");
                              result.ok = true;

                              if (outcome == FeedbackMailOutcome::openedWithWholeReport)
                              {
                                  result.message = textMailClientOpened (redactedReportPath);
                              }
                              else
                              {
                                  // The mail holds the start only: the whole report goes to the
                                  // clipboard, to be pasted into the mail.
                                  const auto copied = DebugLog::copyToClipboard (report);
                                  result.message = textMailClientOpenedWithStartOfReport (redactedReportPath, copied);
                              }
                          }
                          else
                          {
                              // No mail client: the user sends the report by hand.
                              const auto copied = report.isNotEmpty() && DebugLog::copyToClipboard (report);
                              // When the clipboard holds the report, the message names only the
                              // mailbox; otherwise it also gives the saved file's path.
                              result.message = copied ? textCannotOpenMailClient (ProductInfo::supportMailbox())
                                                      : textCannotOpenMailClientReportSaved (redactedReportPath, ProductInfo::supportMailbox());
                          }

                          deliver (result); });
}
