#include "support/DebugLog.h"
#include "support/ProductInfo.h"
#include "support/UpdateChecker.h"

#include "harness/LocalHttpServer.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
    const juce::String runningVersion ("1.5.0");

    juce::String releaseJson (const juce::String& version, const juce::String& downloadUrl = {})
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("version", version);

        if (downloadUrl.isNotEmpty())
            object->setProperty ("download_url", downloadUrl);

        return juce::JSON::toString (juce::var (object.release()));
    }

    LocalHttpServer::Response answer (const juce::String& body, int status = 200)
    {
        LocalHttpServer::Response response;
        response.status = status;
        response.body = body;
        return response;
    }

    const juce::String installerUrl ("https://downloads.example.com/Cuewright-1.6.0-win-setup.exe");

    UpdateChecker::Options feedsOnly (juce::StringArray feeds, int requestTimeoutMs = 3000)
    {
        UpdateChecker::Options options;
        options.builtInFeeds = std::move (feeds);
        options.requestTimeoutMs = requestTimeoutMs;
        return options;
    }

    /** Sets CUEWRIGHT_UPDATE_API for the scope of a test. */
    struct ScopedUpdateApi
    {
        explicit ScopedUpdateApi (const juce::String& value) { setenv ("CUEWRIGHT_UPDATE_API", value.toRawUTF8(), 1); }
        ~ScopedUpdateApi() { setenv ("CUEWRIGHT_UPDATE_API", "", 1); }
    };

    bool logContains (const juce::String& text)
    {
        return DebugLog::instance().getText().contains (text);
    }

    /** Puts a line of its own into the process's log; logSince gives what was logged after it. */
    juce::String markLog()
    {
        const auto marker = "test mark " + juce::Uuid().toString();
        DebugLog::instance().append (marker);
        return marker;
    }

    juce::String logSince (const juce::String& marker)
    {
        return DebugLog::instance().getText().fromLastOccurrenceOf (marker, false, false);
    }

    /** An alive flag the test can switch off, counting how often the checker asked it. */
    struct TestAliveFlag
    {
        std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
        std::shared_ptr<std::atomic<int>> asked = std::make_shared<std::atomic<int>> (0);

        UpdateChecker::AliveFlag flag() const
        {
            return [a = alive, n = asked] { ++*n; return a->load(); };
        }
    };

    /** Records results delivered to the callback (message thread). */
    struct ResultCatcher
    {
        std::shared_ptr<std::vector<UpdateCheckResult>> results = std::make_shared<std::vector<UpdateCheckResult>>();

        UpdateChecker::Callback callback() const
        {
            return [r = results] (UpdateCheckResult result)
            {
                EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
                r->push_back (std::move (result));
            };
        }
    };
} // namespace

//==============================================================================
TEST (UpdateVersions, NormaliseDropsBlanksAndLeadingVs)
{
    const std::pair<const char*, const char*> cases[] = {
        { " v1.6.0 ", "1.6.0" }, { "V1.6", "1.6" }, { "vV 2.0", "2.0" }, { "1.5.0", "1.5.0" },
        { "", "" }, { "v", "" }, { "version", "ersion" }, { "1.5v", "1.5v" },
    };

    for (const auto& [input, expected] : cases)
        EXPECT_EQ (normalizeVersion (input), expected) << "input '" << input << "'";
}

TEST (UpdateVersions, CompareNumericallyPartByPart)
{
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        { "1.5", "1.5.0", 0 },        { "1.10.0", "1.9.9", 1 },   { "1.9.9", "1.10.0", -1 },
        { "v1.6.0", "1.5.0", 1 },     { "1.5.0", "1.5.0", 0 },    { "1.4.9", "1.5.0", -1 },
        { "1.5.3-beta", "1.5.3", 0 }, { "1.5.3.9", "1.5.3", 0 },  { "2", "1.99.99", 1 },
        { "", "0.0.0", 0 },           { "-1.0", "0", -1 },        { " 1. 2. 3", "1.2.3", 0 },
        { "+2.0", "2.0.0", 0 },       { "1..5", "1.0.5", 0 },     { "abc", "0.0.0", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (compareVersions (c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST (UpdateVersions, SplitReportsFalseOnlyForAnEmptyText)
{
    int major = 9, minor = 9, patch = 9;
    EXPECT_FALSE (splitVersion ("", major, minor, patch));
    EXPECT_EQ (major + minor + patch, 0);

    EXPECT_TRUE (splitVersion ("3.x.7", major, minor, patch));
    EXPECT_EQ (major, 3);
    EXPECT_EQ (minor, 0);
    EXPECT_EQ (patch, 7);
}

TEST (UpdateVersions, SkippedVersionMatchesOnlyTheSameRelease)
{
    EXPECT_FALSE (isSkippedVersion ("", "1.5.0"));
    EXPECT_TRUE (isSkippedVersion ("1.6", "v1.6.0"));
    EXPECT_FALSE (isSkippedVersion ("1.6.0", "1.6.1"));
}

//==============================================================================
TEST (UpdateAddresses, InstallerAddressesAreRecognisedByTheirShape)
{
    struct Case { juce::String url; bool expected; };
    const Case cases[] = {
        { "https://dl.example.com/Cuewright-1.6.0-win-setup.exe", true },
        { "https://dl.example.com/Cuewright-1.6.0-win-beta-setup.exe", true },
        { "https://dl.example.com/Cuewright-1.6.0-win.zip", true },
        { "  HTTPS://DL.EXAMPLE.COM/CUEWRIGHT-1.6.0-WIN-SETUP.EXE  ", true },
        { "https://dl.example.com/cuewright/setup.exe", true },
        { "https://dl.example.com/other/setup.exe", false },
        { "https://api.example.com/v1/release/download/1.6.0/win", true },
        { "https://api.example.com/v1/release/download/1.6.0/mac", false },
        { "https://api.example.com/v1/release/download/1.6.0/win-setup.exe", false },
        { "https://dl.example.com/Cuewright-1.6.0-mac.pkg", false },
        { "https://dl.example.com/Cuewright-win-setup.exe.pkg", false },
        { ProductInfo::productPage(), false },
        { " " + ProductInfo::productPage().toUpperCase() + " ", false },
        // Outside input opened in the browser: plain http is never offered.
        { "http://dl.example.com/Cuewright-1.6.0-win-setup.exe", false },
        { "ftp://dl.example.com/Cuewright-1.6.0-win-setup.exe", false },
        { "file:///tmp/Cuewright-win-setup.exe", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isWindowsInstallerUrl (c.url), c.expected) << c.url;
}

TEST (UpdateAddresses, TheWindowsKeyWinsOnlyWhenItHoldsAnInstaller)
{
    const auto parse = [] (const char* json) { return juce::JSON::parse (juce::String (json)); };

    EXPECT_EQ (pickWindowsDownloadUrl (parse (R"({"download_url_win": "https://x.example.com/a.pkg",
                                                  "download_url": "https://x.example.com/Cuewright-win.zip"})")),
               "https://x.example.com/Cuewright-win.zip");

    EXPECT_EQ (pickWindowsDownloadUrl (parse (R"({"download_url_win": "  https://x.example.com/Cuewright-Win-Setup.exe ",
                                                  "download_url": "https://x.example.com/Cuewright-win.zip"})")),
               "https://x.example.com/Cuewright-Win-Setup.exe");

    // The fallback name of a pair is read only when the first name gives nothing.
    EXPECT_EQ (pickWindowsDownloadUrl (parse (R"({"download_url_win": " ", "downloadUrlWin": "https://x.example.com/Cuewright-win.zip"})")),
               "https://x.example.com/Cuewright-win.zip");
    EXPECT_EQ (pickWindowsDownloadUrl (parse (R"({"download_url_win": "https://x.example.com/a.pkg",
                                                  "downloadUrlWin": "https://x.example.com/Cuewright-win.zip"})")),
               "");
    EXPECT_EQ (pickWindowsDownloadUrl (parse (R"({"downloadUrl": "https://x.example.com/Cuewright-win.zip"})")),
               "https://x.example.com/Cuewright-win.zip");
    EXPECT_EQ (pickWindowsDownloadUrl (parse (R"({"download_url": "http://x.example.com/Cuewright-win.zip"})")), "");
}

TEST (UpdateAddresses, FeedsMustBeHttpsOrLoopbackHttp)
{
    struct Case { const char* url; bool expected; };
    const Case cases[] = {
        { "https://updates.example.com/v1/release/latest", true },
        { "HTTPS://updates.example.com/feed?x=1", true },
        { "http://127.0.0.1:8080/feed", true },
        { "http://localhost/feed", true },
        { "http://[::1]:9000/feed", true },
        { "http://updates.example.com/feed", false },
        { "http://127.0.0.1.example.com/feed", false },
        { "http://127.0.0.1@updates.example.com/feed", false },
        { "https://user:secret@updates.example.com/feed", false },
        { "http://127.0.0.1:80x/feed", false },
        { "https://updates.example.com/feed with blank", false },
        { "https://updates.example.com/\nfeed", false },
        { "file:///etc/passwd", false },
        { "https://", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isAllowedFeedAddress (c.url), c.expected) << c.url;
}

//==============================================================================
TEST (UpdateReleaseNotes, MarkdownCleansToPlainLines)
{
    const auto notes = cleanReleaseNotesMarkdown ("## New in this release\r\n- **Faster** import\n\n\n\n> Use the `Generate` button\n");
    EXPECT_EQ (notes, juce::String (juce::CharPointer_UTF8 ("New in this release\n\xe2\x80\xa2 Faster import\nUse the Generate button")));
}

TEST (UpdateReleaseNotes, HeadingsWithoutTextAndBareMarksDisappear)
{
    EXPECT_EQ (cleanReleaseNotesMarkdown ("###\n**\n* starred\n  ## Title  "),
               juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa2 starred\nTitle")));
}

TEST (UpdateReleaseNotes, NotesLongerThan600CharactersAreCut)
{
    const auto exactly600 = juce::String::repeatedString ("a", 600);
    EXPECT_EQ (truncateReleaseNotes (exactly600), exactly600);

    const auto cut = truncateReleaseNotes (juce::String::repeatedString ("a", 600) + "b");
    EXPECT_EQ (cut.length(), 603);
    EXPECT_EQ (cut, exactly600 + "...");

    // Counted in characters, not bytes.
    const auto chinese = juce::String (juce::CharPointer_UTF8 ("\xe4\xb8\xad")).paddedRight (0x4e2d, 601);
    EXPECT_EQ (truncateReleaseNotes (chinese).length(), 603);
}

TEST (UpdateReleaseNotes, OnlyTheClientSectionOfGeneralNotesIsShown)
{
    EXPECT_EQ (extractClientSection ("intro <!-- client -->\n Shown \n<!-- /client --> internal"), "Shown");
    EXPECT_EQ (extractClientSection ("<!-- /client --> x <!-- client --> y"), "");
    EXPECT_EQ (extractClientSection ("no markers"), "");

    const auto json = juce::JSON::parse (R"({"body": "internal notes only",
                                              "release_notes": "<!-- client -->Hidden behind body<!-- /client -->"})");
    EXPECT_EQ (pickReleaseNotes (json), "");

    const auto fromReleaseNotes = juce::JSON::parse (R"({"body": "", "release_notes": "<!-- client -->- fixed<!-- /client -->"})");
    EXPECT_EQ (pickReleaseNotes (fromReleaseNotes), juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa2 fixed")));

    const auto userNotes = juce::JSON::parse (R"({"user_release_notes": " ## For you ", "body": "<!-- client -->x<!-- /client -->"})");
    EXPECT_EQ (pickReleaseNotes (userNotes), "For you");
}

TEST (UpdateReleaseJson, AReleaseNeedsAnObjectWithAVersion)
{
    EXPECT_FALSE (parseReleaseJson (juce::JSON::parse (R"([{"version": "1.6.0"}])")).has_value());
    EXPECT_FALSE (parseReleaseJson (juce::JSON::parse (R"({"version": " v "})")).has_value());
    EXPECT_FALSE (parseReleaseJson (juce::JSON::parse (R"({"name": "1.6.0"})")).has_value());

    const auto numeric = parseReleaseJson (juce::JSON::parse (R"({"version": 2})"));
    ASSERT_TRUE (numeric.has_value());
    EXPECT_EQ (numeric->version, "2");
    EXPECT_EQ (numeric->downloadUrl, "");
}

//==============================================================================
TEST (UpdateCheck, ANewerReleaseWithAnInstallerIsOffered)
{
    LocalHttpServer server (LocalHttpServer::always (answer (releaseJson ("v1.6.0", installerUrl))));
    ASSERT_TRUE (server.isListening());
    UpdateChecker checker (feedsOnly ({ server.url ("/v1/release/latest") }));

    const auto result = checker.runCheck (runningVersion);

    EXPECT_TRUE (result.ok);
    EXPECT_TRUE (result.updateAvailable);
    EXPECT_EQ (result.latest.version, "1.6.0");
    EXPECT_EQ (result.latest.downloadUrl, installerUrl);
    EXPECT_TRUE (logContains ("[update] Update available: 1.6.0"));

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, "/v1/release/latest");
    EXPECT_EQ (requests[0].headers["Accept"], "application/json");
    EXPECT_EQ (requests[0].headers["User-Agent"], "Cuewright-Update/1");
}

TEST (UpdateCheck, ANewerReleaseWithoutInstallerIsNotOfferedAndSaysWhy)
{
    LocalHttpServer server (LocalHttpServer::always (answer (releaseJson ("1.7.2"))));
    UpdateChecker checker (feedsOnly ({ server.url ("/feed") }));

    const auto result = checker.runCheck (runningVersion);

    EXPECT_TRUE (result.ok);
    EXPECT_FALSE (result.updateAvailable);
    EXPECT_EQ (result.latest.version, "1.7.2");

    const auto log = DebugLog::instance().getText();
    const auto serverHas = log.indexOf ("[update] Server has v1.7.2 but no Windows installer; not prompting");
    const auto upToDate = log.indexOf ("[update] Up to date (1.5.0, latest 1.7.2)");
    EXPECT_GE (serverHas, 0);
    EXPECT_GT (upToDate, serverHas);
}

TEST (UpdateCheck, OnlyNewerVersionsAreUpdates)
{
    struct Case { const char* version; bool ok; bool updateAvailable; };
    const Case cases[] = {
        { "1.5.1", true, true }, { "v2.0", true, true }, { "1.10.0", true, true },
        { "1.5.0", true, false }, { "1.5", true, false }, { "1.4.9", true, false }, { "0.9.0", true, false },
    };

    auto current = std::make_shared<juce::String>();
    LocalHttpServer server ([current] (const LocalHttpServer::Request&) { return answer (releaseJson (*current, installerUrl)); });
    UpdateChecker checker (feedsOnly ({ server.url ("/feed") }));

    for (const auto& c : cases)
    {
        *current = c.version;
        const auto result = checker.runCheck (runningVersion);
        EXPECT_EQ (result.ok, c.ok) << c.version;
        EXPECT_EQ (result.updateAvailable, c.updateAvailable) << c.version;
    }

    EXPECT_TRUE (logContains ("[update] Up to date (1.5.0, latest 1.4.9)"));
}

TEST (UpdateCheck, AFailingAddressFallsThroughToTheNextOne)
{
    const auto longBody = juce::String::repeatedString ("not found ", 500);
    LocalHttpServer missing (LocalHttpServer::always (answer (longBody, 404)));
    LocalHttpServer working (LocalHttpServer::always (answer (releaseJson ("1.6.0", installerUrl))));
    UpdateChecker checker (feedsOnly ({ missing.url ("/v1/release/latest"), working.url ("/release-latest.json") }));

    const auto result = checker.runCheck (runningVersion);

    EXPECT_TRUE (result.ok);
    EXPECT_EQ (result.latest.version, "1.6.0");
    EXPECT_EQ (missing.requests().size(), 1u);
    EXPECT_EQ (working.requests().size(), 1u);

    // The refused body is logged, but only its beginning.
    const auto log = DebugLog::instance().getText();
    const auto line = log.fromFirstOccurrenceOf ("Update check HTTP 404 (" + missing.url ("/v1/release/latest") + "): not found",
                                                 true, false)
                         .upToFirstOccurrenceOf ("\n", false, false);
    EXPECT_TRUE (line.isNotEmpty());
    EXPECT_LT (line.length(), 500);
    EXPECT_TRUE (line.endsWith ("..."));
}

TEST (UpdateCheck, BrokenJsonOrNoObjectGivesNoRelease)
{
    LocalHttpServer broken (LocalHttpServer::always (answer ("{\"version\": \"1.6.0\",")));
    LocalHttpServer array (LocalHttpServer::always (answer ("[{\"version\": \"1.6.0\"}]")));
    UpdateChecker checker (feedsOnly ({ broken.url ("/feed"), array.url ("/feed") }));

    const auto result = checker.runCheck (runningVersion);

    EXPECT_FALSE (result.ok);
    EXPECT_FALSE (result.updateAvailable);
    EXPECT_TRUE (result.latest.version.isEmpty());
    EXPECT_EQ (array.requests().size(), 1u);
    EXPECT_TRUE (logContains ("[update] Update check parse error: "));
    EXPECT_TRUE (logContains ("[update] Update check: no releases in response"));
}

TEST (UpdateCheck, NoConnectionIsLoggedWithTheAddress)
{
    juce::String deadAddress;
    {
        LocalHttpServer gone (LocalHttpServer::always (answer ("")));
        deadAddress = gone.url ("/feed");
    }
    UpdateChecker checker (feedsOnly ({ deadAddress }));

    EXPECT_FALSE (checker.runCheck (runningVersion).ok);
    EXPECT_TRUE (logContains ("[update] Update check failed: no connection (" + deadAddress + ")"));
}

TEST (UpdateCheck, ARedirectIsNotFollowed)
{
    // A redirect could lead from https to plain http, or from the loopback test address to
    // anywhere, past the address rules: it fails the address like any answer outside 200-299.
    LocalHttpServer elsewhere (LocalHttpServer::always (answer (releaseJson ("1.6.0", installerUrl))));

    for (const auto status : { 301, 302, 307 })
    {
        SCOPED_TRACE (status);
        auto moved = answer ("", status);
        moved.headers.set ("Location", elsewhere.url ("/feed"));
        LocalHttpServer redirecting (LocalHttpServer::always (moved));
        const auto mark = markLog();
        UpdateChecker checker (feedsOnly ({ redirecting.url ("/feed") }));

        EXPECT_FALSE (checker.runCheck (runningVersion).ok);
        EXPECT_TRUE (elsewhere.requests().empty());
        EXPECT_TRUE (logSince (mark).contains ("[update] Update check HTTP " + juce::String (status) + " (" + redirecting.url ("/feed") + ")"));
    }
}

TEST (UpdateCheck, AFeedNestedDeeperThanAnyReleaseIsAParseErrorNotACrash)
{
    // JUCE's parser recurses once per level: a megabyte of brackets overflows the check thread's stack.
    for (const auto& body : { juce::String::repeatedString ("[", 1024 * 1024 - 1), juce::String ("{\"version\": 99999999999999999999}") })
    {
        LocalHttpServer server (LocalHttpServer::always (answer (body)));
        const auto mark = markLog();
        UpdateChecker checker (feedsOnly ({ server.url ("/feed") }));

        EXPECT_FALSE (checker.runCheck (runningVersion).ok);
        EXPECT_TRUE (logSince (mark).contains ("[update] Update check parse error: JSON ")) << logSince (mark);
    }
}

TEST (UpdateCheck, ASlowServerWithinTheTimeOutIsWaitedFor)
{
    auto response = answer (releaseJson ("1.6.0", installerUrl));
    response.delayMs = 300;
    LocalHttpServer server (LocalHttpServer::always (response));
    UpdateChecker checker (feedsOnly ({ server.url ("/feed") }, 3000));

    EXPECT_TRUE (checker.runCheck (runningVersion).ok);
}

TEST (UpdateCheck, AServerSlowerThanTheTimeOutIsGivenUp)
{
    auto response = answer (releaseJson ("1.6.0", installerUrl));
    response.holdUntilReleased = true;
    LocalHttpServer server (LocalHttpServer::always (response));
    UpdateChecker checker (feedsOnly ({ server.url ("/feed") }, 1000));

    const auto result = checker.runCheck (runningVersion);
    server.releaseHeldResponses();

    EXPECT_FALSE (result.ok);
    EXPECT_TRUE (logContains ("[update] Update check failed: no connection (" + server.url ("/feed") + ")"));
}

//==============================================================================
TEST (UpdateFeedAddresses, TheEnvironmentAddressComesFirstWhenNotEmpty)
{
    const juce::StringArray builtIn { "https://updates.example.com/v1/release/latest" };
    UpdateChecker checker (feedsOnly (builtIn));

    {
        ScopedUpdateApi api ("");
        EXPECT_EQ (checker.feedAddresses(), builtIn);
    }

    {
        ScopedUpdateApi api (" http://127.0.0.1:1/feed ");
        EXPECT_EQ (checker.feedAddresses(), (juce::StringArray { " http://127.0.0.1:1/feed ", builtIn[0] }));
    }

}

TEST (UpdateFeedAddresses, TheBuildsFeedsAreAskedUnlessTheUpdateCheckIsSetOffline)
{
    struct ScopedOffline
    {
        explicit ScopedOffline (const char* value) { setenv ("CUEWRIGHT_UPDATE_OFFLINE", value, 1); }
        ~ScopedOffline() { setenv ("CUEWRIGHT_UPDATE_OFFLINE", "1", 1); }
    };

    for (auto* value : { "", "0" })
    {
        ScopedOffline online (value);
        EXPECT_EQ (UpdateChecker().feedAddresses(), ProductInfo::builtInUpdateFeeds()) << value;
    }

    ScopedOffline offline ("1");
    EXPECT_TRUE (UpdateChecker().feedAddresses().isEmpty());

    ScopedUpdateApi api ("http://127.0.0.1:1/feed");
    EXPECT_EQ (UpdateChecker().feedAddresses(), juce::StringArray { "http://127.0.0.1:1/feed" });
}

TEST (UpdateFeedAddresses, TheEnvironmentAddressIsAskedBeforeTheBuiltInOnes)
{
    LocalHttpServer fromEnvironment (LocalHttpServer::always (answer (releaseJson ("1.8.0", installerUrl))));
    LocalHttpServer builtIn (LocalHttpServer::always (answer (releaseJson ("1.6.0", installerUrl))));
    ScopedUpdateApi api (fromEnvironment.url ("/custom"));
    UpdateChecker checker (feedsOnly ({ builtIn.url ("/feed") }));

    EXPECT_EQ (checker.runCheck (runningVersion).latest.version, "1.8.0");
    EXPECT_TRUE (builtIn.requests().empty());
}

TEST (UpdateFeedAddresses, APlainHttpAddressElsewhereIsNotAsked)
{
    LocalHttpServer builtIn (LocalHttpServer::always (answer (releaseJson ("1.6.0", installerUrl))));
    ScopedUpdateApi api ("http://updates.example.com/feed");
    UpdateChecker checker (feedsOnly ({ builtIn.url ("/feed") }));

    EXPECT_EQ (checker.runCheck (runningVersion).latest.version, "1.6.0");
    EXPECT_TRUE (logContains ("[update] Update check refused address (https only, http only to this machine): http://updates.example.com/feed"));
}

//==============================================================================
TEST (UpdateCheckJob, TheResultArrivesOnTheMessageThread)
{
    LocalHttpServer server (LocalHttpServer::always (answer (releaseJson ("1.6.0", installerUrl))));
    UpdateChecker checker (feedsOnly ({ server.url ("/feed") }));
    ResultCatcher catcher;
    TestAliveFlag alive;

    EXPECT_TRUE (checker.startCheck (runningVersion, catcher.callback(), alive.flag()));
    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! catcher.results->empty(); }));

    EXPECT_TRUE (catcher.results->front().updateAvailable);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return checker.getInFlightChecks() == 0; }));
    EXPECT_FALSE (checker.isChecking());
}

TEST (UpdateCheckJob, ARequestWhileACheckRunsJoinsItAndIsAnsweredByTheSameRequestToTheFeed)
{
    auto held = answer (releaseJson ("1.6.0", installerUrl));
    held.holdUntilReleased = true;
    LocalHttpServer server (LocalHttpServer::always (held));
    UpdateChecker checker (feedsOnly ({ server.url ("/feed") }));
    ResultCatcher first, second;
    TestAliveFlag firstAlive, secondAlive;

    ASSERT_TRUE (checker.startCheck (runningVersion, first.callback(), firstAlive.flag()));
    ASSERT_TRUE (MessagePump::runUntil ([&] { return server.requests().size() == 1; }));
    EXPECT_TRUE (checker.startCheck (runningVersion, second.callback(), secondAlive.flag()));

    // Whoever asked first is gone by the time the feed answers; the one who joined still wants it.
    *firstAlive.alive = false;
    server.releaseHeldResponses();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! second.results->empty(); }));
    EXPECT_TRUE (MessagePump::runUntil ([&] { return checker.getInFlightChecks() == 0; }));
    MessagePump::deliverPosted();

    EXPECT_TRUE (first.results->empty());
    ASSERT_EQ (second.results->size(), 1u);
    EXPECT_TRUE (second.results->front().updateAvailable);
    EXPECT_EQ (second.results->front().latest.version, "1.6.0");
    EXPECT_EQ (server.requests().size(), 1u);
    EXPECT_FALSE (checker.isChecking());
}

TEST (UpdateCheckJob, AFailedLaunchAnswersWithAFailedCheckAndLeavesTheCheckerReady)
{
    LocalHttpServer server (LocalHttpServer::always (answer (releaseJson ("1.6.0", installerUrl))));
    auto options = feedsOnly ({ server.url ("/feed") });
    auto refuse = std::make_shared<bool> (true);
    options.launcher = [refuse] (std::function<void()> job)
    {
        return *refuse ? false : juce::Thread::launch (std::move (job));
    };
    UpdateChecker checker (options);
    ResultCatcher catcher;
    TestAliveFlag alive;

    EXPECT_FALSE (checker.startCheck (runningVersion, catcher.callback(), alive.flag()));
    EXPECT_FALSE (checker.isChecking());
    EXPECT_EQ (checker.getInFlightChecks(), 0);

    // The caller is answered all the same, with a failed check: a window waiting for it stops.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return catcher.results->size() == 1; }));
    EXPECT_FALSE (catcher.results->front().ok);
    EXPECT_FALSE (catcher.results->front().updateAvailable);
    EXPECT_TRUE (server.requests().empty());

    *refuse = false;
    EXPECT_TRUE (checker.startCheck (runningVersion, catcher.callback(), alive.flag()));
    ASSERT_TRUE (MessagePump::runUntil ([&] { return catcher.results->size() == 2; }));
    EXPECT_TRUE (catcher.results->back().updateAvailable);
}

TEST (UpdateCheckJob, NothingIsDeliveredToAnOwnerThatDied)
{
    auto held = answer (releaseJson ("1.6.0", installerUrl));
    held.holdUntilReleased = true;
    LocalHttpServer server (LocalHttpServer::always (held));
    UpdateChecker checker (feedsOnly ({ server.url ("/feed") }));
    ResultCatcher catcher;
    TestAliveFlag alive;

    ASSERT_TRUE (checker.startCheck (runningVersion, catcher.callback(), alive.flag()));
    *alive.alive = false;
    server.releaseHeldResponses();

    EXPECT_TRUE (MessagePump::runUntil ([&] { return checker.getInFlightChecks() == 0; }));
    MessagePump::deliverPosted();
    EXPECT_TRUE (catcher.results->empty());
}

TEST (UpdateCheckJob, ShutdownWaitsForACheckThatEndsInTimeAndReopeningAcceptsChecksAgain)
{
    auto slow = answer (releaseJson ("1.6.0", installerUrl));
    slow.delayMs = 300;
    LocalHttpServer server (LocalHttpServer::always (slow));
    UpdateChecker checker (feedsOnly ({ server.url ("/feed") }));
    ResultCatcher catcher;
    TestAliveFlag alive;

    ASSERT_TRUE (checker.startCheck (runningVersion, catcher.callback(), alive.flag()));
    checker.shutdown();

    EXPECT_EQ (checker.getInFlightChecks(), 0);
    EXPECT_TRUE (checker.isShutDown());
    MessagePump::deliverPosted();
    EXPECT_TRUE (catcher.results->empty());

    // Closed until it is reopened for the next window.
    EXPECT_FALSE (checker.startCheck (runningVersion, catcher.callback(), alive.flag()));

    checker.reopen();
    EXPECT_FALSE (checker.isShutDown());
    EXPECT_TRUE (checker.startCheck (runningVersion, catcher.callback(), alive.flag()));
    EXPECT_TRUE (MessagePump::runUntil ([&] { return catcher.results->size() == 1; }));
}

TEST (UpdateCheckJob, ShutdownGivesUpOnAHangingCheckWhichThenDeliversNothing)
{
    LocalHttpServer server (LocalHttpServer::always (answer (releaseJson ("1.6.0", installerUrl))));
    ResultCatcher catcher;
    TestAliveFlag alive;

    // A check thread that is slow to get going (a busy machine) outlives the shutdown's wait.
    auto go = std::make_shared<juce::WaitableEvent> (true);
    auto thread = std::make_shared<std::thread>();

    {
        auto options = feedsOnly ({ server.url ("/feed") }, 5000);
        options.shutdownWaitMs = 200;
        options.launcher = [go, thread] (std::function<void()> job)
        {
            *thread = std::thread ([go, job = std::move (job)] { go->wait (-1); job(); });
            return true;
        };
        auto checker = std::make_unique<UpdateChecker> (options);

        ASSERT_TRUE (checker->startCheck (runningVersion, catcher.callback(), alive.flag()));
        checker->shutdown();

        // It returned while the job still waits to run.
        EXPECT_EQ (checker->getInFlightChecks(), 1);
        checker.reset();
    }

    // The job runs after its checker is gone; it must neither crash, nor ask the feed, nor deliver.
    go->signal();
    thread->join();
    EXPECT_GT (alive.asked->load(), 0);
    MessagePump::runFor (100);
    EXPECT_TRUE (catcher.results->empty());
    EXPECT_TRUE (server.requests().empty());
}

TEST (UpdateCheckJob, ShutdownStopsARequestThatAFeedTricklesOrNeverAnswers)
{
    // Both would keep the check running far beyond the shutdown's wait: a trickle stays above the
    // stall limit, and the time-out here is longer than the wait.
    auto trickle = answer (juce::String::repeatedString (" ", 100000) + releaseJson ("1.6.0", installerUrl));
    trickle.trickleIntervalMs = 5;
    auto silent = answer (releaseJson ("1.6.0", installerUrl));
    silent.holdUntilReleased = true;

    for (const auto& response : { trickle, silent })
    {
        SCOPED_TRACE (response.holdUntilReleased ? "never answers" : "trickles");
        LocalHttpServer server (LocalHttpServer::always (response));
        const auto mark = markLog();
        ResultCatcher catcher;
        TestAliveFlag alive;

        auto options = feedsOnly ({ server.url ("/feed"), server.url ("/second") }, 60000);
        options.shutdownWaitMs = 6000;
        UpdateChecker checker (options);

        ASSERT_TRUE (checker.startCheck (runningVersion, catcher.callback(), alive.flag()));
        ASSERT_TRUE (MessagePump::runUntil ([&] { return server.requests().size() == 1; }));
        checker.shutdown();

        // Stopped, not waited out: the job has ended, no further address was asked.
        EXPECT_EQ (checker.getInFlightChecks(), 0);
        EXPECT_EQ (server.requests().size(), 1u);
        EXPECT_TRUE (logSince (mark).contains ("[update] Update check stopped: the checker is closing (" + server.url ("/feed") + ")"));
        MessagePump::deliverPosted();
        EXPECT_TRUE (catcher.results->empty());
        server.releaseHeldResponses();
    }
}

//==============================================================================
TEST (UpdatePreferences, TheSkippedVersionIsSavedOnOneLineAndReadBack)
{
    TemporaryUserFolders folders;

    {
        UpdateChecker checker (feedsOnly ({}));
        EXPECT_EQ (checker.getSkippedVersion(), "");
        checker.setSkippedVersion (" v1.6.0");
        EXPECT_EQ (checker.getSkippedVersion(), "1.6.0");
    }

    const auto file = folders.applicationData().getChildFile ("Cuewright/update-prefs.json");
    EXPECT_EQ (file, updatePrefsFile());
    EXPECT_EQ (file.loadFileAsString(), "{\"skippedVersion\": \"1.6.0\"}");

    UpdateChecker reloaded (feedsOnly ({}));
    EXPECT_EQ (reloaded.getSkippedVersion(), "1.6.0");
}

TEST (UpdatePreferences, AnUnreadableFileLeavesNothingSkipped)
{
    TemporaryUserFolders folders;
    const auto file = folders.applicationData().getChildFile ("Cuewright/update-prefs.json");
    file.getParentDirectory().createDirectory();

    for (const auto* content : { "{\"skippedVersion\": ", "not json", "{}", "[\"1.6.0\"]" })
    {
        file.replaceWithText (content);
        UpdateChecker checker (feedsOnly ({}));
        EXPECT_EQ (checker.getSkippedVersion(), "") << content;
    }

    file.replaceWithText ("{\"skippedVersion\": \"V2.0 \"}");
    EXPECT_EQ (UpdateChecker (feedsOnly ({})).getSkippedVersion(), "2.0");
}
