// Submitting an issue report with a long description: what the message thread spends from the
// submission's start until its result arrives. With a description of 100 KB or 1 MB no mail link
// fits in 12000 characters, so the report goes to the clipboard instead (under Xvfb) and no mail
// client is started (a stand-in xdg-open is first on PATH all the same).
//
// Reported per submission (the Time column is the message thread's CPU time):
//   descriptionKB   the description's size in UTF-8
//   linkOpened      1 when a mail link was handed on (expected 0 here)

#include "harness/FakeXdgOpen.h"
#include "harness/TemporaryUserFolders.h"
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

        const auto description = descriptionOfSize ((int) state.range (0) * 1024);
        const auto report = "Cuewright Feedback Report\n[User]\n" + description + "\n[Runtime Log]\n"
                          + juce::String::repeatedString ("[12:00:00] [state] Ready\n", 800);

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

BENCHMARK (BM_SubmitReportWithLongDescription)->Arg (100)->Arg (1024)->ArgName ("KB")->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
