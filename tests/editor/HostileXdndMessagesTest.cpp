// The window embedded in a host's window behind an XDND proxy, as Ardour embeds an LV2 plug-in
// window, while another X client sends it drag messages no file manager would: window ids that name
// no window, sources that do not exist, floods of messages that are not for it. None of them may
// raise an X error (in a plug-in the host's error handler takes it, and Xlib's default and GTK2's
// end the process), and a real drag through the proxy is answered afterwards. Needs the display of
// the test run (Xvfb).

#include "harness/ForeignHostWindow.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/XServerEvents.h"
#include "harness/XdndMessenger.h"
#include "harness/gtest/ScopedXErrorCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int hostX = 60, hostY = 40, hostWidth = 540, hostHeight = 620;

/** What another client sends to the plug-in's window, which sits in the host's window. */
struct Hostility
{
    const char* name;
    std::function<void (XdndMessenger&, unsigned long pluginWindow, unsigned long hostWindow)> send;
};

void PrintTo (const Hostility& hostility, std::ostream* out) { *out << hostility.name; }

/** Source ids of no client (the server's last client range, which nothing on a test's server holds). */
unsigned long madeUpSource (int i) { return 0x1fe00000ul + (unsigned long) i; }

using Kind = XdndMessenger::Kind;

void aWholeDragFrom (XdndMessenger& messenger, unsigned long deliverTo, unsigned long windowField, unsigned long source)
{
    messenger.send (Kind::enter, deliverTo, windowField, source, true);
    messenger.send (Kind::position, deliverTo, windowField, source);
    messenger.send (Kind::drop, deliverTo, windowField, source);
    messenger.send (Kind::position, deliverTo, windowField, source);
    messenger.send (Kind::leave, deliverTo, windowField, source);
}

const Hostility hostilities[] = {
    { "AnXdndEnterNamingAWindowThatDoesNotExist", [] (XdndMessenger& m, unsigned long plugin, unsigned long)
      {
          const auto missing = m.missingWindow();
          m.send (Kind::enter, plugin, missing, m.sourceWindow());
          m.send (Kind::position, plugin, missing, m.sourceWindow());
      } },
    { "ADragFromASourceThatDoesNotExistThroughTheHostsProxy", [] (XdndMessenger& m, unsigned long plugin, unsigned long host)
      { aWholeDragFrom (m, plugin, host, m.missingWindow()); } },
    { "ADragFromASourceThatDoesNotExistToThePluginWindowItself", [] (XdndMessenger& m, unsigned long plugin, unsigned long)
      { aWholeDragFrom (m, plugin, plugin, m.missingWindow()); } },
    { "PositionsNamingAForeignWindowWithoutAProxy", [] (XdndMessenger& m, unsigned long plugin, unsigned long)
      {
          for (int i = 0; i < 20000; ++i)
              m.send (Kind::position, plugin, m.sourceWindow(), madeUpSource (i));
      } },
    { "EntersFromMadeUpSourcesThroughTheHostsProxy", [] (XdndMessenger& m, unsigned long plugin, unsigned long host)
      {
          for (int i = 0; i < 20000; ++i)
              m.send (Kind::enter, plugin, host, madeUpSource (i));
      } },
};
} // namespace

struct HostileXdndMessagesOnDesktop : ::testing::TestWithParam<Hostility>
{
};

TEST_P (HostileXdndMessagesOnDesktop, RaiseNoXErrorAndARealDragIsAnsweredAfterwards)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs an X display (the test run's Xvfb)";

    TemporaryUserFolders folders;
    ForeignHostWindow host (hostX, hostY, hostWidth, hostHeight);
    XdndMessenger messenger;
    ASSERT_TRUE (host.isOpen() && messenger.isOpen());

    HeadlessEditor window;
    auto& editor = window.editor();
    editor.setTopLeftPosition (0, 0);
    editor.addToDesktop (0, (void*) (juce::pointer_sized_uint) host.id());
    editor.setVisible (true);
    const auto pluginWindow = (unsigned long) (juce::pointer_sized_uint) editor.getPeer()->getNativeHandle();
    host.setXdndProxy (pluginWindow);

    // What the window's making raised is not this test's business.
    XServerEvents::handleEverythingSentSoFar();
    MessagePump::runFor (20);
    ScopedXErrorCheck xErrors;

    GetParam().send (messenger, pluginWindow, host.id());
    messenger.flush();

    // Answered in order: once the real drag is, everything sent before was handled.
    EXPECT_TRUE (messenger.dragAndAwaitStatus (pluginWindow, host.id(), []
                                               { MessagePump::runFor (5); }))
        << "a real drag through the host's proxy";

    // The server's word on every request made meanwhile, and on whatever that led to.
    XServerEvents::handleEverythingSentSoFar();
    MessagePump::runFor (20);
    EXPECT_TRUE (xErrors.noneArrived());
    editor.removeFromDesktop();
}

INSTANTIATE_TEST_SUITE_P (Messages,
                          HostileXdndMessagesOnDesktop,
                          ::testing::ValuesIn (hostilities),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
