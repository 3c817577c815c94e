// Submitting an issue report with a long description: what the message thread spends from the
// submission's start until its result arrives. The report form takes at most a description of
// 6000 link characters (KB:0 here: such a description of English and Chinese, with a runtime log of
// 800 long lines); descriptions of 100 KB and 1 MB can only come through the processor's own API.
// None of these fits a mail link whole: the mail (a stand-in xdg-open first on PATH) gets what fits
// and the whole report goes to the clipboard (under Xvfb).
//
// Reported per submission (the Time column is the message thread's CPU time):
//   descriptionKB   the description's size in UTF-8
//   linkOpened      1 when a mail link was handed on

#include "harness/FakeXdgOpen.h"
#include "harness/TemporaryUserFolders.h"
#include "support/FeedbackMailLink.h"
#include "support/FeedbackReport.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <ctime>
#include <optional>

namespace
{
    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec / 1.0e9;
    }

    /** A description of about `bytes` bytes of UTF-8: English and Chinese lines, as users write. */
    juce::String descriptionOfSize (int bytes)
    {
        const auto line = juce::String::fromUTF8 ("Bar 12 drifts (\xe7\xac\xac 12 \xe5\xb0\x8f\xe8\x8a\x82\xe6\xbc\x82\xe7\xa7\xbb) & the cue is late: 100%?\n");
        const auto lineBytes = (int) line.getNumBytesAsUTF8();
        return juce::String::repeatedString (line, bytes / lineBytes + 1);
    }

    void BM_SubmitReportWithLongDescription (benchmark::State& state)
    {
        TemporaryUserFolders folders;
        FakeXdgOpen opener (folders.root(), 0);

        const auto fullForm = state.range (0) == 0;
        auto description = descriptionOfSize (fullForm ? 6000 : (int) state.range (0) * 1024);

        if (fullForm)
            description = longestStartThatEscapesWithin (description, maximumFeedbackDescriptionLength);

        const auto logLine = fullForm ? juce::String ("[12:00:00] [generate] ok cues=412 -> ~/Documents/Cuewright/Cuewrigth_Cue_3/Cuewrigth_cue_3.wav "
                                                      "tempo=96.0 timesig=4/4 bars=1..412 voice=female language=english mode=standard\n")
                                      : juce::String ("[12:00:00] [state] Ready\n");
        const auto report = "Cuewright Feedback Report\n[User]\n" + description + "\n[Runtime Log]\n"
                          + juce::String::repeatedString (logLine, 800);

        const auto reportFile = folders.applicationData().getChildFile ("Cuewright/feedback/cuewright-feedback-20240101-120000.txt");
        reportFile.getParentDirectory().createDirectory();
        reportFile.replaceWithText ("report");

        auto* messages = juce::MessageManager::getInstance();

        for (auto _ : state)
        {
            std::optional<FeedbackSubmitResult> result;
            const auto started = threadCpuSeconds();

            runFeedbackSubmission (description, report, reportFile, [&result] (FeedbackSubmitResult r) { result = r; });

            while (! result.has_value())
                messages->runDispatchLoopUntil (1);

            state.SetIterationTime (threadCpuSeconds() - started);
        }

        state.counters["descriptionKB"] = (double) description.getNumBytesAsUTF8() / 1024.0;
        state.counters["linkOpened"] = (double) opener.links().size();
    }
} // namespace

BENCHMARK (BM_SubmitReportWithLongDescription)->Arg (0)->Arg (100)->Arg (1024)->ArgName ("KB")->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
