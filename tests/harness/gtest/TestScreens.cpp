/*
 * Decides for each test process whether the selected tests need an X server, and sets DISPLAY
 * before JUCE starts. A suite asks for a screen by a Declaration registered in a static map, or by
 * a name ending in OnDesktop. The needs of the selected tests are merged into one Screen and a
 * PrivateXServer is started for it; when nothing needs a screen, an XServerGuard takes every
 * connection instead. A Checks listener appended to GoogleTest fails each test on unexpected X
 * errors and, under the guard, on connections to it or new JUCE peers. runAllTests orders it all:
 * ForThisProcess, JUCE's start and juceStarted, the tests, a last dispatch, then finish.
 */
#include "harness/gtest/TestScreens.h"

#include "harness/XErrorLog.h"
#include "harness/XServerGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using TestScreens::Screen;

    std::map<std::string, Screen>& declarations()
    {
        // A function-local static, so Declarations run from other files' static initialisers find
        // the map built whatever the order.
        static std::map<std::string, Screen> declared;
        return declared;
    }

    bool endsWith (const std::string& text, const std::string& end)
    {
        return text.size() >= end.size() && text.compare (text.size() - end.size(), end.size(), end) == 0;
    }

    /** The screen a suite needs, when it needs one. A parameterised suite is named "Prefix/Suite". */
    bool screenOf (const std::string& suite, Screen& screen)
    {
        // With no '/', find_last_of returns npos and npos + 1 is 0, so the whole name is kept;
        // "Prefix/ClipboardOnDesktop" gives "ClipboardOnDesktop".
        const auto name = suite.substr (suite.find_last_of ('/') + 1);

        if (const auto declared = declarations().find (name); declared != declarations().end())
        {
            screen = declared->second;
            return true;
        }

        // A suite named ...OnDesktop with no declaration gets the default Screen.
        screen = {};
        return endsWith (name, "OnDesktop");
    }

    /** GoogleTest's filter pattern: '*' any text, '?' one character. */
    bool matchesPattern (const char* pattern, const char* text)
    {
        if (*pattern == 0)
            return *text == 0;

        // '*' first tries to match nothing, then swallows one character and tries again: "Clip*"
        // matches "Clipboard.Copy".
        if (*pattern == '*')
            return matchesPattern (pattern + 1, text) || (*text != 0 && matchesPattern (pattern, text + 1));

        return *text != 0 && (*pattern == '?' || *pattern == *text) && matchesPattern (pattern + 1, text + 1);
    }

    bool matchesAny (const std::string& patterns, const std::string& name)
    {
        std::istringstream list (patterns);

        // An empty pattern between two ':' matches only an empty name.
        for (std::string pattern; std::getline (list, pattern, ':');)
            if (matchesPattern (pattern.c_str(), name.c_str()))
                return true;

        return false;
    }

    /** What GoogleTest's --gtest_filter selects: "positive-negative", each a ':' list. */
    bool isSelected (const std::string& filter, const std::string& name)
    {
        const auto dash = filter.find ('-');
        auto positive = filter.substr (0, dash);
        const auto negative = dash == std::string::npos ? std::string() : filter.substr (dash + 1);

        // A filter that starts with '-' has an empty positive part and so selects everything but
        // the negatives.
        if (positive.empty())
            positive = "*";

        return matchesAny (positive, name) && ! matchesAny (negative, name);
    }

    /** The screen the tests that will run need, when any needs one; several suites' needs together
        when one process runs them all. */
    bool screenForTheSelectedTests (Screen& screen)
    {
        const auto* unitTest = ::testing::UnitTest::GetInstance();
        const std::string filter = GTEST_FLAG_GET (filter);
        const bool disabledToo = GTEST_FLAG_GET (also_run_disabled_tests);
        bool needed = false;

        for (int s = 0; s < unitTest->total_test_suite_count(); ++s)
        {
            const auto* suite = unitTest->GetTestSuite (s);
            Screen suiteScreen;

            if (! screenOf (suite->name(), suiteScreen))
                continue;

            for (int t = 0; t < suite->total_test_count(); ++t)
            {
                const std::string suiteName = suite->name(), testName = suite->GetTestInfo (t)->name();
                // rfind from position 0 is a starts-with test; a suite counts as disabled when
                // DISABLED_ appears anywhere in its name, which covers "Prefix/DISABLED_Suite".
                const auto disabled = testName.rfind ("DISABLED_", 0) == 0 || suiteName.find ("DISABLED_") != std::string::npos;

                if ((disabled && ! disabledToo) || ! isSelected (filter, suiteName + "." + testName))
                    continue;

                screen.width = needed ? std::max (screen.width, suiteScreen.width) : suiteScreen.width;
                screen.height = needed ? std::max (screen.height, suiteScreen.height) : suiteScreen.height;
                // The first selected test sets the screen; later ones widen it. 800x600 without a
                // window manager and 1024x400 with one give 1024x600 with one.
                screen.windowManager = (needed && screen.windowManager) || suiteScreen.windowManager;
                needed = true;
            }
        }

        return needed;
    }

    /** The id JUCE gives the next window (component peer) of this process, less one step: every
        peer JUCE makes takes the next id (checked by the WindowsOfATestProcess tests). */
    juce::uint32 newestPeerId()
    {
        // A real peer, and so a connection to DISPLAY; it needs JUCE's message manager running.
        juce::Component probe;
        probe.addToDesktop (0);
        const auto id = probe.getPeer()->getUniqueID();
        probe.removeFromDesktop();
        return id;
    }

    const char* const howToGetAServer =
        "but its process has no X server of its own: only the tests of a suite whose name ends in OnDesktop, "
        "or that declares its screen (tests/harness/gtest/TestScreens.h), get one";

    /** Fails each test on the X errors it raised and, in a process without a server, on any
        window or X connection it opened. */
    class Checks : public ::testing::EmptyTestEventListener
    {
    public:
        explicit Checks (const XServerGuard* g) : guard (g) {}

        // Only under the guard: with a real server, peerIdStep stays 0 and the window count is
        // skipped.
        void juceStarted()
        {
            if (guard == nullptr)
                return;

            // JUCE connects (to the guard) the first time anything asks for its screen.
            juce::Desktop::getInstance();
            const auto first = newestPeerId();
            lastPeerId = newestPeerId();
            // Two probes in a row: their difference is the step JUCE takes between peers, which
            // later counts divide by.
            peerIdStep = lastPeerId - first;
        }

        size_t errorsAfterTheLastTest() const noexcept { return lastErrorMark; }

        void OnTestStart (const ::testing::TestInfo&) override
        {
            errorMark = XErrorLog::mark();
            guardMark = guard != nullptr ? guard->getConnectionCount() : 0;
        }

        void OnTestEnd (const ::testing::TestInfo&) override
        {
            // Synced first, so the errors of the test's last requests are in the log before it is
            // read.
            XErrorLog::syncJucesConnection();
            const auto unexpected = XErrorLog::unexpectedSince (errorMark);
            // Kept for finish(), which looks at what arrived after the last test.
            lastErrorMark = XErrorLog::mark();

            if (! unexpected.empty())
            {
                std::ostringstream text;

                // At most ten are described; the count by kind still covers them all.
                for (size_t i = 0; i < unexpected.size() && i < 10; ++i)
                    text << "\n  " << XErrorLog::describe (unexpected[i]);

                ADD_FAILURE() << unexpected.size() << " X error(s) that JUCE does not raise itself arrived while this test ran:"
                              << text.str() << "\nBy kind:\n"
                              << XErrorLog::countsByKind (unexpected);
            }

            if (guard == nullptr)
                return;

            if (const auto connections = guard->getConnectionCount() - guardMark; connections > 0)
                ADD_FAILURE() << "This test connected to an X server " << connections << " time(s) (an X connection of the harness, "
                              << "a child process or a hosted plug-in's window), " << howToGetAServer;

            if (peerIdStep > 0 && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            {
                const auto peerId = newestPeerId();
                // The new probe itself takes one step. With step 1, a last id of 10 and a new id
                // of 13, that is 3 steps, so 2 windows.
                const auto windows = (peerId - lastPeerId) / peerIdStep - 1;
                lastPeerId = peerId;

                if (windows > 0)
                    ADD_FAILURE() << "This test opened " << windows << " window(s), " << howToGetAServer;
            }
        }

    private:
        const XServerGuard* guard;
        size_t errorMark = 0, lastErrorMark = 0;
        int guardMark = 0;
        juce::uint32 lastPeerId = 0, peerIdStep = 0;
    };
} // namespace

namespace TestScreens
{
    Declaration::Declaration (const char* suite, const Screen& screen)
    {
        // Declaring the same suite again replaces its screen.
        declarations()[suite] = screen;
    }

    struct ForThisProcess::State
    {
        std::unique_ptr<PrivateXServer> server;
        std::unique_ptr<XServerGuard> guard;
        // A raw pointer: the listener list deletes it.
        Checks* checks = nullptr; // owned by GoogleTest's listeners
    };

    ForThisProcess::ForThisProcess() : state (std::make_unique<State>())
    {
        // Only listing tests: no handlers, no DISPLAY, no listener; checks stays null, so finish()
        // returns true.
        if (GTEST_FLAG_GET (list_tests))
            return;

        // Installed before anything can connect, so no X error reaches Xlib's default handler.
        XErrorLog::install();
        Screen screen;

        if (screenForTheSelectedTests (screen))
        {
            state->server = std::make_unique<PrivateXServer> (screen);

            if (! state->server->isRunning())
            {
                std::cerr << "The X server for these tests did not start: " << state->server->getError() << std::endl;
                // checks stays null and isReady() turns false, so runAllTests returns 1 without
                // running anything.
                return;
            }

            setenv ("DISPLAY", state->server->getDisplayName().c_str(), 1);
        }
        else
        {
            state->guard = std::make_unique<XServerGuard>();
            // No socket: a name no X client can connect to (never an empty one: JUCE takes ":0").
            setenv ("DISPLAY", state->guard->isListening() ? state->guard->getDisplayName().c_str() : ":no-x-server", 1);
        }

        // GoogleTest owns it; it stays while the process runs.
        state->checks = new Checks (state->guard.get());
        ::testing::UnitTest::GetInstance()->listeners().Append (state->checks);
    }

    // Defined here, where State is complete, as unique_ptr needs for its destructor.
    ForThisProcess::~ForThisProcess() = default;

    bool ForThisProcess::isReady() const noexcept
    {
        // True under the guard or when listing; false only when the server failed to start.
        return state->server == nullptr || state->server->isRunning();
    }

    void ForThisProcess::juceStarted()
    {
        if (state->checks != nullptr)
            state->checks->juceStarted();
    }

    bool ForThisProcess::finish()
    {
        if (state->checks == nullptr)
            return true;

        // Errors after the last test, including those during JUCE's shutdown, belong to no test,
        // so they are judged here.
        const auto after = XErrorLog::entriesSince (state->checks->errorsAfterTheLastTest());
        const auto all = XErrorLog::entriesSince (0);

        if (! all.empty())
            std::cerr << "X errors of this process, by kind:\n" << XErrorLog::countsByKind (all);

        bool clean = true;

        for (const auto& entry : after)
        {
            if (entry.isUnexpected())
            {
                std::cerr << "X error after the last test: " << XErrorLog::describe (entry) << std::endl;
                clean = false;
            }
        }

        return clean;
    }

    int runAllTests()
    {
        ForThisProcess screens;

        if (! screens.isReady())
            return 1;

        int result = 1;

        {
            // Scoped, so JUCE shuts down before finish() reads the log.
            juce::ScopedJuceInitialiser_GUI juce;
            screens.juceStarted();
            result = RUN_ALL_TESTS();
            // Messages the last test left behind are delivered while its objects' owners still live.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        // The test result stands unless an unexpected error came after the last test.
        return screens.finish() ? result : 1;
    }
} // namespace TestScreens
