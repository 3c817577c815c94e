#include "engine/CuewrightAudioProcessor.h"

#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/UiLanguage.h"

#include "harness/FakeXdgOpen.h"
#include "harness/LocalHttpServer.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
    struct ProcessorRequests : ::testing::Test
    {
        TemporaryUserFolders folders;

        void SetUp() override { setUiLanguage (UiLanguage::english); }
        void TearDown() override { setenv ("CUEWRIGHT_UPDATE_API", "", 1); }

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
    FakeXdgOpen mailClient (folders.root(), 0);
    CuewrightAudioProcessor processor;
    std::optional<FeedbackSubmitResult> result;

    processor.submitFeedbackReport ("The cue for bar 9 is late", [&] (FeedbackSubmitResult r) { result = r; });
    EXPECT_FALSE (processor.canStartAction());

    ASSERT_TRUE (MessagePump::runUntil ([&] { return result.has_value(); }, 10000));
    EXPECT_TRUE (result->ok) << result->message;
    EXPECT_TRUE (processor.canStartAction());
    ASSERT_EQ (mailClient.links().size(), 1);
    EXPECT_TRUE (mailClient.links()[0].startsWith ("mailto:"));
    EXPECT_TRUE (DebugLog::instance().getText().contains ("[feedback] Submitted feedback report: "));

    const auto reports = folders.applicationData().getChildFile ("Cuewright/feedback")
                             .findChildFiles (juce::File::findFiles, false, "cuewright-feedback-*.txt");
    ASSERT_EQ (reports.size(), 1);
    EXPECT_TRUE (reports[0].loadFileAsString().contains ("The cue for bar 9 is late"));
}

TEST_F (ProcessorRequests, AFeedbackResultAfterTheWindowClosedIsDropped)
{
    FakeXdgOpen mailClient (folders.root(), 0);
    CuewrightAudioProcessor processor;
    bool called = false;

    processor.submitFeedbackReport ("closing at once", [&] (FeedbackSubmitResult) { called = true; });
    processor.prepareForShutdown();
    MessagePump::runFor (300);

    EXPECT_FALSE (called);
    EXPECT_TRUE (mailClient.links().isEmpty());
}

TEST_F (ProcessorRequests, AnUpdateCheckAsksTheFeedAndAnswersOnTheMessageThread)
{
    LocalHttpServer feed (LocalHttpServer::always (release ("1.6.0")));
    ASSERT_TRUE (feed.isListening());
    setenv ("CUEWRIGHT_UPDATE_API", feed.url ("/release/latest").toRawUTF8(), 1);

    CuewrightAudioProcessor processor;
    std::optional<UpdateCheckResult> result;
    bool onMessageThread = false;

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
    LocalHttpServer feed (LocalHttpServer::always (release ("1.6.0", true)));
    setenv ("CUEWRIGHT_UPDATE_API", feed.url ("/release/latest").toRawUTF8(), 1);

    auto processor = std::make_unique<CuewrightAudioProcessor>();
    bool delivered = false;
    processor->requestUpdateCheck ([&] (UpdateCheckResult) { delivered = true; });

    const auto start = juce::Time::getMillisecondCounter();
    processor->prepareForShutdown();
    processor.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 20000u);

    feed.releaseHeldResponses();
    MessagePump::runFor (200);
    EXPECT_FALSE (delivered);
}
