// The plug-in's window in a host whose X error handler is Xlib's default (a host that installs none
// of its own ends on the first X error): the built VST3 and LV2 opened through JUCE's plug-in
// hosting in a host window on a desktop with a window manager, left open a while and closed as a
// user closes it, by the window manager. While it is open the keyboard comes and goes: it is
// clicked into, the host's toolkit tells it with XEMBED messages that it has the keyboard and has
// lost it (as Ardour's does, on closing too), and meanwhile windows of other applications get the
// keyboard and are destroyed. Each case runs in a child process, which the first X error would end.
// (A host that takes its window down before it tells the plug-in is tested with a host of plain X
// requests, tests/support/JuceWindowingTest.cpp: JUCE's own hosting would fail itself there,
// asking about the plug-in's window that went with its own.)

#include "HostMessageLoop.h"
#include "LoadedPlugin.h"
#include "ScreenControls.h"
#include "harness/ChildTestProcess.h"
#include "harness/OtherClientRacing.h"
#include "harness/OtherXClient.h"
#include "harness/XErrorLog.h"
#include "harness/gtest/TestScreens.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <iostream>
#include <memory>
#include <vector>

namespace
{
struct Case
{
    const char* name;
    bool vst3;
};

const std::vector<Case> cases{ { "VST3", true }, { "LV2", false } };

const char* const childTest = "ChildProcessOnlyInAHostWithoutAnXErrorHandler.ClosesThePluginWindowThroughTheWindowManager";

// A desktop as users have it: the window manager frames the host's window and closes it.
const TestScreens::Declaration childScreen ("ChildProcessOnlyInAHostWithoutAnXErrorHandler", { 1280, 1024, true });

struct HostWindow : juce::DocumentWindow
{
    HostWindow()
        : DocumentWindow ("Host", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
    }

    void closeButtonPressed() override { closeAsked = true; }

    bool closeAsked = false;
};

/** Asks the window manager to close a top-level window, as its close button does. */
void closeThroughTheWindowManager (unsigned long window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) window;
    event.xclient.message_type = XInternAtom (display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // asked by a user's tool, as a pager or taskbar asks
    XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync (display, False);
    XCloseDisplay (display);
}
} // namespace

TEST (ChildProcessOnlyInAHostWithoutAnXErrorHandler, ClosesThePluginWindowThroughTheWindowManager)
{
    if (! ChildTestProcess::wasStartedByAParentTest())
        GTEST_SKIP() << "run by PluginWindowsInAHost.ClosedByTheWindowManagerTheyEndNoHostWithoutAnXErrorHandler";

    const Case* found = nullptr;

    for (const auto& c : cases)
        if (ChildTestProcess::argument() == c.name)
            found = &c;

    ASSERT_NE (found, nullptr) << ChildTestProcess::argument();
    XErrorLog::useXlibsDefaultHandler();

    auto loaded = found->vst3 ? loadVst3() : loadLv2();
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;
    plugin.setPlayConfigDetails (0, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);

    auto window = std::make_unique<HostWindow>();
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    window->setContentNonOwned (editor.get(), true);
    window->setTopLeftPosition (60, 60);
    window->setVisible (true);

    // The plug-in's window shows, and a click into it gives it the keyboard.
    ScreenUser user;
    const auto topLevel = (unsigned long) (juce::pointer_sized_uint) window->getPeer()->getNativeHandle();
    unsigned long pluginWindow = 0;
    runUntil ([&]
              { return (pluginWindow = user.findInnerWindowId (topLevel, editor->getWidth(), editor->getHeight())) != 0; },
              20000);
    ASSERT_NE (pluginWindow, 0u) << "the plug-in's window did not show";
    const auto inner = user.screenBoundsOf (pluginWindow);
    user.clickAt ({ inner.getCentreX(), inner.getBottom() - 12 });

    {
        // Open a while, the keyboard coming and going.
        constexpr long xembedFocusIn = 4, xembedFocusOut = 5;
        OtherClientRacing otherApplications (OtherClientRacing::Race::keyboardInAWindowGoing);
        OtherXClient hostsToolkit;
        const auto end = juce::Time::getMillisecondCounter() + 3000;

        for (int message = 0; juce::Time::getMillisecondCounter() < end; ++message)
        {
            hostsToolkit.sendClientMessage (pluginWindow, "_XEMBED", { CurrentTime, message % 2 == 0 ? xembedFocusOut : xembedFocusIn, 0, 0, 0 });
            hostsToolkit.sync();
            runMessages (2);
        }
    }

    closeThroughTheWindowManager (topLevel);
    ASSERT_TRUE (runUntil ([&]
                           { return window->closeAsked; },
                           20000))
        << "the window manager did not ask the host to close its window";

    // As JUCE's host closes it: the plug-in's view first, then the window.
    window->clearContentComponent();
    editor.reset();
    runMessages (200);
    window.reset();
    runMessages (500);
    plugin.releaseResources();
    std::cout << found->name << ": closed" << std::endl;
}

TEST (PluginWindowsInAHost, ClosedByTheWindowManagerTheyEndNoHostWithoutAnXErrorHandler)
{
    // All cases at once, each with its own X server and window manager.
    std::vector<std::unique_ptr<ChildTestProcess>> children;

    for (const auto& c : cases)
        children.push_back (std::make_unique<ChildTestProcess> (childTest, c.name));

    for (size_t i = 0; i < children.size(); ++i)
    {
        const auto output = children[i]->output();

        EXPECT_FALSE (output.contains ("X Error of failed request")) << cases[i].name << ":\n"
                                                                     << output;
        EXPECT_TRUE (output.contains (juce::String (cases[i].name) + ": closed")) << cases[i].name << ":\n"
                                                                                  << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << cases[i].name << ":\n"
                                                              << output;
        EXPECT_EQ (children[i]->process.getExitCode(), 0u) << cases[i].name;
    }
}
