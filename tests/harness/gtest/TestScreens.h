#pragma once

#include "harness/PrivateXServer.h"

#include <memory>

/** The X server of a test process. The test runner starts one process per test. A test that puts
    windows on a screen — one of a suite whose name ends in "OnDesktop", or of a suite that declares
    its screen here — gets an X server of its own for its process, started by the test main before
    JUCE's GUI, so no other test's windows, focus or pointer ever reach it. Any other process gets
    none: DISPLAY names a guard (XServerGuard), and a test there that opens a window or an X
    connection (directly, or through a child process or a hosted plug-in) fails, saying so.

    In every process each X error is recorded (XErrorLog); a test fails on any that arrived while it
    ran, unless JUCE raises it itself or the test trapped it (ScopedXErrorTrap). */
namespace TestScreens
{
    using Screen = PrivateXServer::Screen;

    /** Declares the screen a suite's tests need (a suite ending in "OnDesktop" that declares none
        gets the default Screen). A static object in the suite's file:
            const TestScreens::Declaration screen ("StandaloneWindowSizesOnDesktop", { 1280, 1024, true }); */
    struct Declaration
    {
        Declaration (const char* suite, const Screen& screen);
    };

    /** What a test main holds for the process's life: the process's own server or the guard, the X
        error handlers, and the checks that fail a test (GoogleTest listeners). */
    class ForThisProcess
    {
    public:
        /** After InitGoogleTest and before JUCE's GUI starts: starts a server when a test that will
            run needs one (a listing of the tests needs none). */
        ForThisProcess();
        ~ForThisProcess();

        /** False when a server was needed and did not start; the reason has been written, and the
            main should end without running the tests. */
        bool isReady() const noexcept;

        /** Once JUCE's GUI has started, before the tests: JUCE looks for its screen now, so that
            in a process without a server only what the tests do is counted against them. */
        void juceStarted();

        /** After the tests and JUCE's shutdown: false, with the errors written, when an X error that
            no test was charged with (it came after the last one) was unexpected. */
        bool finish();

    private:
        struct State;
        std::unique_ptr<State> state;
    };

    /** The rest of a test main once GoogleTest has its arguments and the process its user folders:
        the process's screen, JUCE's GUI on this (the message) thread, every test, JUCE's shutdown and
        the X errors that came after the last test. The main's exit code. */
    int runAllTests();
} // namespace TestScreens
