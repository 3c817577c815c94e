#pragma once

#include "engine/DiagnosticsSnapshot.h"

#include <juce_core/juce_core.h>

#include <functional>

/*  The feedback report: its text, the report file in the "feedback" folder (the ten newest kept),
    the redaction of local paths, and the "mailto:" link that carries it to the support mailbox.

    Thread rules: buildFeedbackReport, writeFeedbackReportFile, pruneFeedbackReports and
    prepareFeedbackReport run on a background job; openFeedbackMail and runFeedbackSubmission run
    on the message thread and never wait for the mail client. The functions share no state.
*/

/** The outcome of a submission as shown to the user. */
struct FeedbackSubmitResult
{
    bool ok = false;       ///< the mail client was opened with the report
    juce::String message;  ///< localised text for the user
};

/** What the report job hands to the message thread. */
struct PreparedFeedbackReport
{
    juce::String report;    ///< the report text
    juce::File reportFile;  ///< the written file; a default File when it could not be written
};

//==============================================================================
/** The plain-text report: description (not redacted), app, system, transport, workflow, recording
    summary, timeline JSON and debug log, with local paths redacted where the user did not type
    them. Line ends are single line feeds. */
juce::String buildFeedbackReport (const juce::String& description,
                                  const DiagnosticsSnapshot& snapshot,
                                  const juce::String& logText);

/** The "feedback" folder inside the "Cuewright" application-data folder, created (with its
    parents) on the way; a default File when there is no application-data folder. */
juce::File feedbackFolder();

/** Writes the report as "cuewright-feedback-<local time %Y%m%d-%H%M%S>.txt" (UTF-8, CR LF, through
    a temporary file), then keeps the ten newest reports. A report written in the same second as an
    earlier one gets "-2", "-3"... before ".txt" instead of replacing it.
    Returns the written file, or a default File when the report could not be written. */
juce::File writeFeedbackReportFile (const juce::String& reportText);

/** Deletes all but the ten "cuewright-feedback-*.txt" files with the newest last-write times in
    the feedback folder (an unreadable time counts as the oldest); failures are ignored. */
void pruneFeedbackReports();

/** The report job's body: builds the report and writes its file. Background thread. */
PreparedFeedbackReport prepareFeedbackReport (const juce::String& description,
                                              const DiagnosticsSnapshot& snapshot,
                                              const juce::String& logText);

//==============================================================================
/** Shortens local paths in free text: the home folder becomes "~", the documents folder
    "~/Documents", the report folder "[Cuewright feedback]". Folders are matched whole, so a folder
    whose name merely begins with the home folder's name is left alone. Case-sensitive. */
juce::String redactLocalPaths (const juce::String& text);

/** A path as it may leave the machine: "~/Documents/..." inside the documents folder, "~/..."
    inside the home folder, else its file name only; "(none)" for an empty path. */
juce::String redactPath (const juce::String& path);

//==============================================================================
/** "Cuewright feedback", the trimmed description (or "(none)") and the report text. */
juce::String buildFeedbackMailBody (const juce::String& description, const juce::String& reportText);

/** "mailto:<support>?subject=Cuewright%20Feedback&body=<escaped mail body>", the report uncut. */
juce::String buildFeedbackMailLink (const juce::String& description, const juce::String& reportText);

/** The longest a mail link may be, counted after escaping. */
constexpr int maximumFeedbackMailLinkLength = 12000;

/** Opens the user's mail client with the report in the message body, cutting the report to two
    thirds at a time (never below 400 characters, at most seven cuts) until the link fits in
    12000 characters; a cut report ends with a note naming the redacted report path. Each cut is
    measured before it is escaped and only the link that fits is built (FeedbackMailLinkCutter),
    so a description or report of megabytes costs the message thread a few passes over its bytes.
    The link goes to xdg-open as one argument (LinkOpener, no shell); xdg-open failing counts as
    refused. `onDone` gets false when no link fits or the system refuses it (the first, uncut link
    refused: no cut is tried; a refused cut link is cut further). Returns at once; `onDone` runs
    later on the message thread. Message thread. */
void openFeedbackMail (const juce::String& description,
                       const juce::String& reportText,
                       const juce::File& reportFile,
                       std::function<void (bool opened)> onDone);

/** The submission step on the message thread: reports a missing file; else opens the mail and logs
    "Submitted feedback report: <redacted path>" under "feedback"; else puts the report on the
    clipboard and tells the user to send it by hand (naming the saved file when even the clipboard
    is unavailable). Returns at once; `onResult` gets the outcome later on the message thread. The
    caller clears its in-flight flag and hands the result on. */
void runFeedbackSubmission (const juce::String& description,
                            const juce::String& report,
                            const juce::File& reportFile,
                            std::function<void (FeedbackSubmitResult)> onResult);
