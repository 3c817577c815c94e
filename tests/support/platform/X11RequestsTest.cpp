// Requests on windows that other clients destroy whenever they like: the host's window, the frames
// a reparenting window manager makes and destroys around it, the window with the keyboard. Neither
// the platform layer's requests nor JUCE's own may raise an X error that reaches the process's
// handler, which in a host without one of its own is Xlib's default and ends the host. Each case
// runs in a child process with that handler, while another client destroys windows under the
// requests as fast as the server lets it.

#include "editor/HostSizeFollower.h"
#include "support/platform/EmbeddingHost.h"
#include "support/platform/PlatformScreen.h"

#include "harness/ChildTestProcess.h"
#include "harness/MessagePump.h"
#include "harness/OtherClientRacing.h"
#include "harness/OtherXClient.h"
#include "harness/XErrorLog.h"
#include "harness/gtest/TestScreens.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
/** A plug-in's window inside a host's window, as the VST3 wrapper makes it: a wrapper component on
    the desktop inside the host's window, holding the editor; and a dialog window of the plug-in's
    own. The host's window belongs to another client. */
struct PluginWindowInAHost
{
    OtherXClient host;
    unsigned long hostWindow = 0;
    juce::Component wrapper, editor, dialog;
    HostSizeFollower follower{ editor };

    PluginWindowInAHost()
    {
        if (! host.isOpen())
            return;

        hostWindow = host.createWindow (host.root(), { 40, 40, 600, 700 }, true);
        host.sync();

        wrapper.setSize (540, 620);
        wrapper.addToDesktop (0, (void*) hostWindow);
        wrapper.setVisible (true);
        wrapper.addAndMakeVisible (editor);
        editor.setBounds (wrapper.getLocalBounds());
        follower.setHostWindowNeedsAsking (true);
        follower.windowChanged();

        dialog.setBounds (700, 100, 300, 200);
        dialog.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        dialog.setVisible (true);
        MessagePump::runFor (50);
    }

    ~PluginWindowInAHost()
    {
        // Before the host's connection goes, which takes the host's window with it.
        dialog.removeFromDesktop();
        wrapper.removeFromDesktop();
    }

    unsigned long window() const { return (unsigned long) (juce::pointer_sized_uint) wrapper.getPeer()->getNativeHandle(); }
};

using Race = OtherClientRacing::Race;

/** What the plug-in (or JUCE for it) asks while the other client races. */
struct Case
{
    const char* name;
    Race race;
    std::function<void (PluginWindowInAHost&)> ask;
};

const std::vector<Case>& cases()
{
    using P = PluginWindowInAHost;
    static const std::vector<Case> all{
        // JUCE alone: on another window's configure event it walks up from its window to see
        // whether that window holds it.
        { "JUCE after a frame's configure event", Race::reframing, [] (P&) {} },
        { "JUCE's focus check", Race::keyboardInAWindowGoing, [] (P& p)
          { p.wrapper.getPeer()->isFocused(); } },
        { "JUCE's top-level lookup", Race::reframing, [] (P& p)
          { p.wrapper.getPeer()->toBehind (p.dialog.getPeer()); } },
        { "the size follower", Race::reframing, [] (P& p)
          {
              p.follower.hostAreaChanged();
              p.follower.windowChanged();
              p.follower.gripResized();
          } },
        { "isEmbedded", Race::reframing, [] (P& p)
          { EmbeddingHost::isEmbedded (p.wrapper); } },
        { "isMaximised", Race::reframing, [] (P& p)
          { PlatformScreen::isMaximised (p.editor); } },
        { "publishing the size limits", Race::reframing, [] (P& p)
          { EmbeddingHost::publishSizeLimits (p.wrapper, { 405, 465 }, { 945, 1085 }); } },
        { "resizing the host's area", Race::reframing, [] (P& p)
          {
              static bool wider = false;
              wider = ! wider;
              EmbeddingHost::resizeHostArea (p.wrapper, { wider ? 560 : 540, 620 });
          } },
        { "the key hand-back", Race::reframing, [] (P& p)
          { EmbeddingHost::passKeyToHost (p.wrapper, juce::KeyPress (juce::KeyPress::homeKey)); } },
        { "the key hand-back, keyboard elsewhere", Race::keyboardInAWindowGoing, [] (P& p)
          {
              EmbeddingHost::hasKeyboard (p.wrapper);
              EmbeddingHost::passKeyToHost (p.wrapper, juce::KeyPress (juce::KeyPress::homeKey));
          } },
        { "marking a dialog modal for its owner", Race::reframing, [] (P& p)
          { PlatformScreen::markAsModalDialogOf (p.dialog, p.editor); } },
    };
    return all;
}

const Case* findCase (const juce::String& name)
{
    for (const auto& c : cases())
        if (name == c.name)
            return &c;

    return nullptr;
}

constexpr int raceMs = 2000;
const char* const childTest = "ChildProcessOnlyAmongOtherClients.AsksWhileAnotherClientDestroysWindows";

// The window manager's atoms exist, as on any desktop: JUCE sets properties with them on every
// window it makes, and on a bare screen the server refuses those (BadAtom), which Xlib's default
// handler would take for a fault of the case.
const TestScreens::Declaration childScreen ("ChildProcessOnlyAmongOtherClients", { 1280, 1024, true });
} // namespace

TEST (ChildProcessOnlyAmongOtherClients, AsksWhileAnotherClientDestroysWindows)
{
    if (! ChildTestProcess::wasStartedByAParentTest())
        GTEST_SKIP() << "run by X11Requests.NoRequestOnAWindowOfAnotherClientEndsAHostWithoutAnXErrorHandler";

    const auto* testCase = findCase (ChildTestProcess::argument());
    ASSERT_NE (testCase, nullptr) << ChildTestProcess::argument();

    XErrorLog::useXlibsDefaultHandler();
    PluginWindowInAHost plugin;
    ASSERT_NE (plugin.hostWindow, 0u);

    int asked = 0, rounds = 0;

    {
        OtherClientRacing other (testCase->race, plugin.hostWindow, plugin.window());
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) raceMs;

        while (juce::Time::getMillisecondCounter() < end)
        {
            testCase->ask (plugin);
            ++asked;
            MessagePump::runFor (1);
        }

        rounds = other.rounds();
    }

    MessagePump::runFor (50);
    std::cout << testCase->name << ": asked " << asked << " times while the other client made " << rounds << " rounds" << std::endl;
}

TEST (X11Requests, NoRequestOnAWindowOfAnotherClientEndsAHostWithoutAnXErrorHandler)
{
    // All cases at once, each with its own X server.
    std::vector<std::unique_ptr<ChildTestProcess>> children;

    for (const auto& c : cases())
        children.push_back (std::make_unique<ChildTestProcess> (childTest, c.name));

    for (size_t i = 0; i < children.size(); ++i)
    {
        const auto output = children[i]->output();
        const auto* name = cases()[i].name;

        EXPECT_FALSE (output.contains ("X Error of failed request")) << name << ":\n"
                                                                     << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << name << ":\n"
                                                              << output;
        EXPECT_EQ (children[i]->process.getExitCode(), 0u) << name;
    }
}
