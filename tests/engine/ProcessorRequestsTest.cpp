/*
 * Checks how the processor's background requests hand their results back on the message thread,
 * and when they must not. The requests are a feedback report sent through the desktop mail opener,
 * a MIDI import, and an update check against a LocalHttpServer feed. The harness's FakeXdgOpen and
 * FakeProgram record each launch of xdg-open, and FakeProgram can keep it running until released.
 * While a report is pending canStartAction is false. Closing the editor, calling
 * prepareForShutdown or destroying the processor drops any result not yet delivered, so no
 * callback reaches a later window or a processor that is gone.
 */
#include "engine/CuewrightAudioProcessor.h"

#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/platform/ProcessLauncher.h"
#include "support/UiLanguage.h"

#include "harness/FakeProgram.h"
#include "harness/FakeXdgOpen.h"
#include "harness/LocalHttpServer.h"
#include "harness/MessagePump.h"
#include "harness/SmfTrack.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
    struct ProcessorRequests : ::testing::Test
    {
        TemporaryUserFolders folders;

        void SetUp() override { setUiLanguage (UiLanguage::english); }
        // Clears the update-feed variable that some tests point at a LocalHttpServer, so later
        // tests do not reach a server that has gone.
        void TearDown() override { setenv ("CUEWRIGHT_UPDATE_API", "", 1); }

        // Builds a feed answer whose JSON carries the version and a download_url naming the same
        // version. With hold set, the server keeps the answer until releaseHeldResponses, so a
        // check stays in flight.
        static LocalHttpServer::Response release (const juce::String& version, bool hold = false)
        {
            LocalHttpServer::Response response;
            response.body = R"({"version": ")" + version + R"(", "download_url": "https://downloads.example.com/Cuewright-)"
                          + version + R"(-win-setup.exe"})";
            response.holdUntilReleased = hold;
            return response;
        }
    };
} // namespace

TEST_F (ProcessorRequests, AFeedbackReportBlocksActionsUntilItsResultArrives)
{
    // Records the links handed to the mail opener; its files go under the fixture's temporary
    // folders.
    FakeXdgOpen mailClient (folders.root(), 0);
    CuewrightAudioProcessor processor;
    std::optional<FeedbackSubmitResult> result;

    // A stored timeline makes the report carry a recording summary, which is checked against
    // summaryText below.
    SessionTimeline timeline;
    timeline.sampleRate = 48000.0;
    timeline.totalBars = 12;
    timeline.totalSamples = 12 * 96000;
    timeline.tempoChanges = { { 1, 1.0, 120.0, 120.0 }, { 5, 1.0, 90.0, 90.0 } };
    processor.storeSessionTimeline (timeline);

    processor.submitFeedbackReport ("The cue for bar 9 is late", [&] (FeedbackSubmitResult r) { result = r; });
    // The request counts as pending as soon as submit returns, so no other action may start.
    EXPECT_FALSE (processor.canStartAction());

    // The result arrives asynchronously; up to 10000 ms are allowed.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return result.has_value(); }, 10000));
    EXPECT_TRUE (result->ok) << result->message;
    EXPECT_TRUE (processor.canStartAction());
    ASSERT_EQ (mailClient.links().size(), 1);
    EXPECT_TRUE (mailClient.links()[0].startsWith ("mailto:"));
    EXPECT_TRUE (DebugLog::instance().getText().contains ("[feedback] Submitted feedback report: "));

    // Exactly one report file must be written under the application-data folder, with a name
    // matching the pattern.
    const auto reports = folders.applicationData().getChildFile ("Cuewright/feedback")
                             .findChildFiles (juce::File::findFiles, false, "cuewright-feedback-*.txt");
    ASSERT_EQ (reports.size(), 1);
    EXPECT_TRUE (reports[0].loadFileAsString().contains ("The cue for bar 9 is late"));
    // Line endings are turned into \n first, so the summary section, followed by a blank line,
    // matches whichever line ending the file was written with.
    EXPECT_TRUE (reports[0].loadFileAsString().replace ("\r\n", "\n").contains ("[Recording Summary]\n" + timeline.summaryText() + "\n\n"));
}

TEST_F (ProcessorRequests, AFeedbackResultAfterTheWindowClosedIsDropped)
{
    FakeXdgOpen mailClient (folders.root(), 0);
    CuewrightAudioProcessor processor;
    bool called = false;

    // Shutdown is prepared right after submitting, before the message loop has run at all. 300 ms
    // of pumping later, neither the callback nor the mail opener has been reached.
    processor.submitFeedbackReport ("closing at once", [&] (FeedbackSubmitResult) { called = true; });
    processor.prepareForShutdown();
    MessagePump::runFor (300);

    EXPECT_FALSE (called);
    EXPECT_TRUE (mailClient.links().isEmpty());
}

TEST_F (ProcessorRequests, AResultAskedForByAClosedWindowNeverReachesTheNextWindow)
{
    // The window closes after the request's job has finished but before its result was delivered;
    // the user opens the window again at once. The new window must not receive the old result.
    FakeXdgOpen mailClient (folders.root(), 0);
    // Tempo 500000 µs a quarter note is 120 BPM, and numerator 4 with exponent 2 is 4/4 as
    // standard MIDI encodes it. The track ends after 4 * 4 * 480 = 7680 ticks, four bars at 480
    // ticks a quarter note.
    SmfTrack conductor;
    conductor.tempo (0, 500000).timeSignature (0, 4, 2).endOfTrack (4 * 4 * 480);
    const TemporaryMidiFile midi (makeStandardMidiFile (0, 480, { conductor }));

    // Each request is asked twice through ask, and the callback it is handed counts arrivals.
    struct Request
    {
        const char* what;
        std::function<void (CuewrightAudioProcessor&, std::function<void()>)> ask;
    };

    const Request requests[] = {
        { "MIDI import", [&] (CuewrightAudioProcessor& p, std::function<void()> arrived)
          { p.importMidiFile (midi.path(), [arrived] (MidiImportResult) { arrived(); }); } },
        { "feedback report", [] (CuewrightAudioProcessor& p, std::function<void()> arrived)
          { p.submitFeedbackReport ("asked by the first window", [arrived] (FeedbackSubmitResult) { arrived(); }); } },
    };

    for (const auto& request : requests)
    {
        SCOPED_TRACE (request.what);
        CuewrightAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        int arrivals = 0;

        request.ask (processor, [&] { ++arrivals; });
        const auto jobsDone = [&] { return processor.getRunningJobCount() == 0; };

        // The thread sleeps instead of pumping messages, so the job finishes while its result is
        // still queued for the message thread. The window is then replaced before that result can
        // be delivered.
        for (const auto end = juce::Time::getMillisecondCounter() + 10000; ! jobsDone() && juce::Time::getMillisecondCounter() < end;)
            juce::Thread::sleep (2);

        ASSERT_TRUE (jobsDone());
        editor.reset();
        editor.reset (processor.createEditor());
        // 300 ms of pumping deliver whatever was queued. The result asked for by the closed window
        // must not count as an arrival.
        MessagePump::runFor (300);
        EXPECT_EQ (arrivals, 0);

        // The window that is open now gets what it asks for.
        request.ask (processor, [&] { ++arrivals; });
        EXPECT_TRUE (MessagePump::runUntil ([&] { return arrivals == 1; }, 10000));
        editor.reset();
    }

    // Links accumulate across both loop passes, because mailClient is created once outside the
    // loop.
    EXPECT_EQ (mailClient.links().size(), 1) << "only the second window's report opened the mail client";
}

TEST_F (ProcessorRequests, AMailClientThatKeepsRunningHoldsUpNeitherTheWindowNorLaterActions)
{
    // xdg-open stays up while the mail client starts: the message thread goes on meanwhile, no
    // second report can start, and the result comes once xdg-open has ended.
    FakeProgram mailClient (folders.root(), "xdg-open", 0, FakeProgram::Ending::whenReleased);
    CuewrightAudioProcessor processor;
    std::optional<FeedbackSubmitResult> result;

    processor.submitFeedbackReport ("slow mail client", [&] (FeedbackSubmitResult r) { result = r; });
    // Waits until xdg-open has been launched; it keeps running until release.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return mailClient.calls().size() == 1; }, 10000));

    bool otherMessageDelivered = false;
    // A message posted now must be delivered while xdg-open still runs, and meanwhile the report
    // still blocks other actions.
    juce::MessageManager::callAsync ([&otherMessageDelivered] { otherMessageDelivered = true; });
    ASSERT_TRUE (MessagePump::runUntil ([&] { return otherMessageDelivered; }, 10000));
    EXPECT_FALSE (result.has_value());
    EXPECT_FALSE (processor.canStartAction());

    // Ending the program is what lets the result through.
    mailClient.release();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return result.has_value(); }, 10000));
    EXPECT_TRUE (result->ok) << result->message;
    EXPECT_TRUE (processor.canStartAction());
}

TEST_F (ProcessorRequests, AMailClientAnsweringAfterTheProcessorIsGoneReachesNothing)
{
    FakeProgram mailClient (folders.root(), "xdg-open", 0, FakeProgram::Ending::whenReleased);
    bool called = false;

    {
        // The processor lives only in this scope and is destroyed while xdg-open still runs.
        CuewrightAudioProcessor processor;
        processor.submitFeedbackReport ("closing while the mail client starts", [&] (FeedbackSubmitResult) { called = true; });
        ASSERT_TRUE (MessagePump::runUntil ([&] { return mailClient.calls().size() == 1; }, 10000));
    }

    mailClient.release();
    // Waits until the launcher has reaped the ended child, then flushes posted messages: a
    // callback queued when the process ended would be delivered here.
    EXPECT_TRUE (MessagePump::runUntil ([] { return ProcessLauncher::unreapedChildCount() == 0; }, 10000));
    MessagePump::deliverPosted();
    EXPECT_FALSE (called);
}

TEST_F (ProcessorRequests, AMailClientAnsweringAfterItsWindowClosedReachesNoLaterWindow)
{
    FakeProgram mailClient (folders.root(), "xdg-open", 0, FakeProgram::Ending::whenReleased);
    CuewrightAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    bool called = false;

    processor.submitFeedbackReport ("closing while the mail client starts", [&] (FeedbackSubmitResult) { called = true; });
    ASSERT_TRUE (MessagePump::runUntil ([&] { return mailClient.calls().size() == 1; }, 10000));

    editor.reset();
    // The request ended with the old window, so actions may start again at once, even though
    // xdg-open has not returned.
    editor.reset (processor.createEditor());
    EXPECT_TRUE (processor.canStartAction()) << "closing the window ended the request";

    mailClient.release();
    EXPECT_TRUE (MessagePump::runUntil ([] { return ProcessLauncher::unreapedChildCount() == 0; }, 10000));
    MessagePump::deliverPosted();
    EXPECT_FALSE (called);
    editor.reset();
}

TEST_F (ProcessorRequests, AnUpdateCheckAsksTheFeedAndAnswersOnTheMessageThread)
{
    // The feed always answers with version 1.6.0, and the environment variable points the checker
    // at it.
    LocalHttpServer feed (LocalHttpServer::always (release ("1.6.0")));
    ASSERT_TRUE (feed.isListening());
    setenv ("CUEWRIGHT_UPDATE_API", feed.url ("/release/latest").toRawUTF8(), 1);

    CuewrightAudioProcessor processor;
    std::optional<UpdateCheckResult> result;
    bool onMessageThread = false;

    // Records whether the callback runs on the message thread as well as what it receives.
    processor.requestUpdateCheck ([&] (UpdateCheckResult r)
    {
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        result = r;
    });

    ASSERT_TRUE (MessagePump::runUntil ([&] { return result.has_value(); }, 10000));
    EXPECT_TRUE (onMessageThread);
    EXPECT_TRUE (result->ok);
    EXPECT_TRUE (result->updateAvailable);
    EXPECT_EQ (result->latest.version, "1.6.0");
}

TEST_F (ProcessorRequests, ClosingTheWindowWhileACheckHangsReturnsAndDeliversNothing)
{
    // The answer is held, so the request hangs until the feed releases it.
    LocalHttpServer feed (LocalHttpServer::always (release ("1.6.0", true)));
    setenv ("CUEWRIGHT_UPDATE_API", feed.url ("/release/latest").toRawUTF8(), 1);

    auto processor = std::make_unique<CuewrightAudioProcessor>();
    bool delivered = false;
    processor->requestUpdateCheck ([&] (UpdateCheckResult) { delivered = true; });

    // Shutdown plus destruction must return within 20000 ms even though the feed has not answered.
    const auto start = juce::Time::getMillisecondCounter();
    processor->prepareForShutdown();
    processor.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 20000u);

    // Releasing the held answer after the processor is gone and pumping for 200 ms must still
    // leave the callback uncalled.
    feed.releaseHeldResponses();
    MessagePump::runFor (200);
    EXPECT_FALSE (delivered);
}

TEST_F (ProcessorRequests, DestroyingTheProcessorStopsACheckThatAFeedTrickles)
{
    // The feed keeps sending just fast enough never to stall: only stopping the request ends the
    // check before the processor is gone, so that no thread of the module runs on after it.
    auto trickle = release ("1.6.0");
    // 100000 spaces before the JSON, sent with 5 ms between parts, keep the transfer going slowly
    // without ever stalling it.
    trickle.body = juce::String::repeatedString (" ", 100000) + trickle.body;
    trickle.trickleIntervalMs = 5;
    LocalHttpServer feed (LocalHttpServer::always (trickle));
    setenv ("CUEWRIGHT_UPDATE_API", feed.url ("/release/latest").toRawUTF8(), 1);

    // A unique marker is logged so the log read below starts after it and ignores earlier tests'
    // lines.
    const auto marker = "test mark " + juce::Uuid().toString();
    DebugLog::instance().append (marker);

    auto processor = std::make_unique<CuewrightAudioProcessor>();
    bool delivered = false;
    processor->requestUpdateCheck ([&] (UpdateCheckResult) { delivered = true; });
    // The processor is destroyed only once the feed has seen the request, so the check is
    // mid-transfer.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return feed.requests().size() == 1; }));

    // Destroyed without prepareForShutdown: destruction alone must stop the check.
    processor.reset();

    const auto log = DebugLog::instance().getText().fromLastOccurrenceOf (marker, false, false);
    EXPECT_TRUE (log.contains ("[update] Update check stopped: the checker is closing (" + feed.url ("/release/latest") + ")")) << log;
    // Still one request: the stopped check was not retried.
    EXPECT_EQ (feed.requests().size(), 1u);
    MessagePump::runFor (100);
    EXPECT_FALSE (delivered);
}
