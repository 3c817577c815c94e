// What the build's JUCE (Debian's 7.0.5 with cmake/juce-patches) does for windows on X11 that the
// program counts on: a window at rest lets its refresh timer sleep yet wakes it for a listener of
// the screen's refreshes; an event that Xlib read while something waited for a reply is handled
// without more traffic from the server; a clipboard request naming a window that does not exist
// raises no X error; a window destroyed with the host's window that held it is asked nothing more;
// a drop target answers a drag that reaches its window through a host window's XdndProxy, naming
// the host's window, and a burst of such a drag's messages read at once leaves the drag where the
// messages one by one would. On the test run's display.

#include "harness/ForeignHostWindow.h"
#include "harness/MessagePump.h"
#include "harness/OtherXClient.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WindowPaintWatcher.h"
#include "harness/XErrorLog.h"
#include "harness/XdndMessenger.h"
#include "harness/gtest/ScopedXErrorCheck.h"
#include "harness/gtest/TestScreens.h"

// GoogleTest before X11's headers, whose macros (None, Bool...) it would otherwise meet.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "harness/HeadlessEditor.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
bool hasDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

Display* juceDisplay() { return juce::XWindowSystem::getInstance()->getDisplay(); }

/** A window on the desktop, painted once and at rest. */
struct RestingWindow : juce::Component
{
    explicit RestingWindow (WindowPaintWatcher& watcher)
    {
        setOpaque (true);
        setBounds (100, 100, 200, 150);
        addToDesktop (0);
        setVisible (true);
        handle = (unsigned long) (juce::pointer_sized_uint) getPeer()->getNativeHandle();
        MessagePump::runUntil ([&]
                               { return watcher.wasPainted (handle); });
        MessagePump::runFor (100);
    }

    ~RestingWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkslategrey); }

    unsigned long handle = 0;
};

/** What a host's window, another client's, names as its XdndProxy. */
enum class HostProxy
{
    theEmbeddedWindow,
    anotherClientsWindow,
    none
};

struct ProxiedDrag
{
    const char* name;
    HostProxy proxy;
    bool answered; ///< a drag naming the host's window is answered, naming it
};

void PrintTo (const ProxiedDrag& drag, std::ostream* out) { *out << drag.name; }

/** A window of JUCE's embedded in a host's window, as a host embeds a plug-in's. */
struct EmbeddedWindow : juce::Component
{
    explicit EmbeddedWindow (unsigned long host)
    {
        setOpaque (true);
        setBounds (0, 0, 300, 200);
        addToDesktop (0, (void*) (juce::pointer_sized_uint) host);
        setVisible (true);
        handle = (unsigned long) (juce::pointer_sized_uint) getPeer()->getNativeHandle();
    }

    ~EmbeddedWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    unsigned long handle = 0;
};

using Kind = XdndMessenger::Kind;

/** The messages of one source's drags through the host's proxy that reach the window together. */
struct Burst
{
    const char* name;
    std::vector<Kind> kinds;
    bool underWay; ///< a drag is under way after them: a position is answered
};

void PrintTo (const Burst& burst, std::ostream* out) { *out << burst.name; }
} // namespace

struct JuceDropTargetOnDesktop : ::testing::TestWithParam<ProxiedDrag>
{
};

TEST_P (JuceDropTargetOnDesktop, ADragNamingTheHostsWindowIsAnsweredWhenTheHostsProxyIsTheWindow)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    ForeignHostWindow host (0, 0, 300, 200);
    XdndMessenger messenger;
    ASSERT_TRUE (host.isOpen() && messenger.isOpen());
    EmbeddedWindow window (host.id());

    if (GetParam().proxy == HostProxy::theEmbeddedWindow)
        host.setXdndProxy (window.handle);
    else if (GetParam().proxy == HostProxy::anotherClientsWindow)
        host.setXdndProxy (messenger.sourceWindow());

    // As a GTK source drags through a proxy: to the proxy, with the host's window in the window field.
    messenger.send (XdndMessenger::Kind::enter, window.handle, host.id(), messenger.sourceWindow());
    messenger.send (XdndMessenger::Kind::position, window.handle, host.id(), messenger.sourceWindow());

    // Answered in order: once a drag to the window itself is answered, so is the one before it.
    ASSERT_TRUE (messenger.dragAndAwaitStatus (window.handle, window.handle, []
                                               { MessagePump::runFor (2); }))
        << "a drag to the window itself is answered, naming the window";

    const auto& named = messenger.statusesNamed();
    EXPECT_EQ (std::count (named.begin(), named.end(), host.id()) > 0, GetParam().answered);
}

INSTANTIATE_TEST_SUITE_P (Proxies,
                          JuceDropTargetOnDesktop,
                          ::testing::Values (ProxiedDrag{ "TheEmbeddedWindow", HostProxy::theEmbeddedWindow, true },
                                             ProxiedDrag{ "AnotherClientsWindow", HostProxy::anotherClientsWindow, false },
                                             ProxiedDrag{ "None", HostProxy::none, false }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

struct JuceDropTargetBurstOnDesktop : ::testing::TestWithParam<Burst>
{
};

TEST_P (JuceDropTargetBurstOnDesktop, LeavesTheDragAsTheMessagesOneByOneWould)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    ForeignHostWindow host (0, 0, 300, 200), otherHost (0, 250, 300, 200);
    XdndMessenger messenger;
    ASSERT_TRUE (host.isOpen() && otherHost.isOpen() && messenger.isOpen());
    EmbeddedWindow window (host.id()), otherWindow (otherHost.id());
    host.setXdndProxy (window.handle);

    const auto pump = []
    { MessagePump::runFor (2); };
    const auto answersNamingTheHost = [&]
    {
        const auto& named = messenger.statusesNamed();
        return std::count (named.begin(), named.end(), host.id());
    };

    // All on the connection before the window looks at any: Xlib reads them together.
    for (auto kind : GetParam().kinds)
        messenger.send (kind, window.handle, host.id(), messenger.sourceWindow());

    messenger.flush();

    // Answered in order: once a drag to another window is answered, the burst was handled.
    ASSERT_TRUE (messenger.dragAndAwaitStatus (otherWindow.handle, otherWindow.handle, pump));
    const auto answersBefore = answersNamingTheHost();

    // And once a drag to the window itself is, so was this position (answers to the drag before
    // name the other window).
    messenger.send (Kind::position, window.handle, host.id(), messenger.sourceWindow());
    ASSERT_TRUE (messenger.dragAndAwaitStatus (window.handle, window.handle, pump));
    EXPECT_EQ (answersNamingTheHost() > answersBefore, GetParam().underWay);
}

INSTANTIATE_TEST_SUITE_P (Bursts,
                          JuceDropTargetBurstOnDesktop,
                          ::testing::Values (Burst{ "ADragThatLeftAndCameBack", { Kind::enter, Kind::position, Kind::leave, Kind::enter, Kind::position }, true },
                                             Burst{ "ADragThatCameBackAndLeft", { Kind::enter, Kind::position, Kind::leave, Kind::enter, Kind::position, Kind::leave }, false }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

TEST (JuceWindowingOnDesktop, AListenerOfTheScreensRefreshesAddedToAWindowAtRestIsCalled)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    WindowPaintWatcher watcher;
    RestingWindow window (watcher);

    // What an animation does (juce::AnimatedAppComponent): count the refreshes it is told of.
    int refreshes = 0;
    juce::VBlankAttachment attachment (&window, [&refreshes]
                                       { ++refreshes; });
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return refreshes >= 3; },
                                        2000))
        << refreshes << " refreshes";
}

TEST (JuceWindowingOnDesktop, AnEventReadWhileSomethingWaitedForAReplyIsHandledWithoutMoreTraffic)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    WindowPaintWatcher watcher;
    RestingWindow window (watcher);

    // Another client (as a window manager would) moves the window: the server tells the window.
    auto* other = XOpenDisplay (nullptr);
    ASSERT_NE (other, nullptr);
    XMoveWindow (other, window.handle, 160, 130);
    XSync (other, False);
    XCloseDisplay (other);

    // Meanwhile the message thread waits for a reply of the server: Xlib reads the news off the
    // connection and keeps it, and the connection has nothing new to tell.
    XSync (juceDisplay(), False);

    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return window.getScreenPosition() == juce::Point<int> (160, 130); },
                                        2000))
        << window.getScreenPosition().toString();
}

TEST (JuceWindowingOnDesktop, AClipboardRequestNamingAWindowThatDoesNotExistRaisesNoXError)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    juce::SystemClipboard::copyTextToClipboard ("copied");
    MessagePump::runFor (20);
    XSync (juceDisplay(), False);
    ScopedXErrorCheck xErrors;

    // Another client asks the owner of the clipboard for its text, to be put on a window that is
    // gone by the time the owner answers.
    auto* other = XOpenDisplay (nullptr);
    ASSERT_NE (other, nullptr);
    const auto clipboard = XInternAtom (other, "CLIPBOARD", False);
    const auto owner = XGetSelectionOwner (other, clipboard);
    ASSERT_NE (owner, (Window) None);
    const auto gone = XCreateSimpleWindow (other, DefaultRootWindow (other), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow (other, gone);

    XEvent request{};
    request.xselectionrequest.type = SelectionRequest;
    request.xselectionrequest.owner = owner;
    request.xselectionrequest.requestor = gone;
    request.xselectionrequest.selection = clipboard;
    request.xselectionrequest.target = XInternAtom (other, "UTF8_STRING", False);
    request.xselectionrequest.property = XInternAtom (other, "CUEWRIGHT_CLIPBOARD_TEST", False);
    request.xselectionrequest.time = CurrentTime;
    XSendEvent (other, owner, False, NoEventMask, &request);
    XSync (other, False);
    XCloseDisplay (other);

    // Handled, and the server's word on the answer in.
    MessagePump::runFor (50);
    EXPECT_TRUE (xErrors.noneArrived());
}

// The window manager's atoms exist, as on any desktop: on a bare screen JUCE's own requests with
// them fail (BadAtom) and would be counted with the rest.
const TestScreens::Declaration desktopWithAWindowManager ("JuceWindowingOnAWindowManagersDesktop", { 1280, 1024, true });

TEST (JuceWindowingOnAWindowManagersDesktop, AWindowDestroyedWithTheHostsWindowThatHeldItIsAskedNothingMore)
{
    // A host that destroys its window while the editor is in it (which destroys the editor's window
    // with it) and only then closes the editor; the editor resizing and painting meanwhile. Every X
    // error counts, JUCE's own too: in a host without a handler of its own the first ends it.
    TemporaryUserFolders folders;
    HeadlessEditor plugin;
    auto& editor = plugin.editor();
    OtherXClient host;
    ASSERT_TRUE (host.isOpen());
    constexpr int windows = 200;
    const auto mark = XErrorLog::mark();

    for (int i = 0; i < windows; ++i)
    {
        const auto window = host.createWindow (host.root(), { 40, 40, 600, 700 }, true);
        host.sync();
        editor.addToDesktop (0, (void*) window);
        editor.setVisible (true);
        MessagePump::runFor (2);

        for (int step = 0; step < 8; ++step)
        {
            if (step == 2)
            {
                host.destroy (window);
                host.flush();
            }

            editor.setSize (540 + 6 * step, 620 + 7 * step);
            editor.repaint();
            MessagePump::runFor (2);
        }

        editor.removeFromDesktop();
    }

    XErrorLog::syncJucesConnection();
    const auto errors = XErrorLog::entriesSince (mark);
    std::cout << errors.size() << " X error(s) reached the handler for " << windows << " host windows destroyed under the editor" << std::endl;
    EXPECT_TRUE (errors.empty()) << XErrorLog::countsByKind (errors);
}
