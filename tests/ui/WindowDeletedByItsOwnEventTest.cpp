// A window deleted by an event it handles (a dialog over the plug-in's window): a click whose
// mouse-down deletes it, and the window manager's close request (WM_DELETE_WINDOW) whose close
// button deletes it, each arriving while the window has a repaint waiting. Nothing may go on using the window or its peer afterwards
// (the sanitizer build, tools/check-sanitizer-build.sh, reports any use of freed memory), and a
// window shown afterwards paints as usual. On the test run's display.

#include "harness/MessagePump.h"
#include "harness/SyntheticPointer.h"
#include "harness/WindowPaintWatcher.h"
#include "harness/gtest/TestScreens.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <functional>
#include <memory>

namespace
{
/** A titled window that asks to be deleted from its own mouse-down or close button. */
struct SelfDeletingWindow : juce::DocumentWindow
{
    std::function<void()> deleteMe;

    SelfDeletingWindow()
        : juce::DocumentWindow ("Deleted by its own event", juce::Colours::darkslategrey, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setBounds (100, 100, 300, 200);
    }

    void mouseDown (const juce::MouseEvent&) override { deleteMe(); }
    void closeButtonPressed() override { deleteMe(); }
};

/** How the event reaches the window. */
struct Ending
{
    const char* name;
    std::function<void (juce::Component& window, unsigned long handle)> send;
    std::function<void()> finish = [] {}; ///< once the window is gone
};

void PrintTo (const Ending& ending, std::ostream* out) { *out << ending.name; }

const Ending endings[] = {
    { "AClickWhoseMouseDownDeletesIt", [] (juce::Component& window, unsigned long)
      {
          // Into the window from outside it, as a hand moves to a button.
          const auto centre = window.getScreenBounds().getCentre();
          SyntheticPointer pointer;
          pointer.moveTo (centre.x, centre.y - 60);
          pointer.moveTo (centre.x, centre.y);
          pointer.pressLeft();
      },
      []
      {
          // Let go over the window below, which tells the framework the button is up.
          SyntheticPointer().releaseLeft();
      } },
    { "TheWindowManagersCloseRequest", [] (juce::Component&, unsigned long window)
      {
          // As a window manager asks a window to close: WM_PROTOCOLS with WM_DELETE_WINDOW.
          auto* display = XOpenDisplay (nullptr);
          XEvent event {};
          event.xclient.type = ClientMessage;
          event.xclient.window = window;
          event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
          event.xclient.format = 32;
          event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
          event.xclient.data.l[1] = CurrentTime;
          XSendEvent (display, window, False, NoEventMask, &event);
          XCloseDisplay (display);
      } },
};
// A window manager on the screen before the program starts, as on a user's desktop: JUCE looks the
// window manager's atoms (WM_DELETE_WINDOW) up only when it connects.
const TestScreens::Declaration screen ("WindowDeletedByItsOwnEventOnDesktop", { 1280, 1024, true });
} // namespace

struct WindowDeletedByItsOwnEventOnDesktop : ::testing::TestWithParam<Ending>
{
};

TEST_P (WindowDeletedByItsOwnEventOnDesktop, IsGoneAndNothingUsesItAfterwards)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr || ! SyntheticPointer().isAvailable())
        GTEST_SKIP() << "needs an X display with XTEST (the test run's Xvfb)";

    WindowPaintWatcher watcher;
    ASSERT_TRUE (watcher.isAvailable());

    // The window it sits over (the plug-in's, under a dialog), which then gets the button's release.
    juce::Component below;
    below.setOpaque (true);
    below.setBounds (0, 0, 600, 500);
    below.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    below.setVisible (true);

    for (int round = 0; round < 5; ++round)
    {
        auto window = std::make_unique<SelfDeletingWindow>();
        window->deleteMe = [&window]
        { window.reset(); };
        window->addToDesktop();
        window->setVisible (true);
        window->toFront (true);
        const auto handle = (unsigned long) (juce::pointer_sized_uint) window->getPeer()->getNativeHandle();
        ASSERT_TRUE (MessagePump::runUntil ([&]
                                            { return watcher.wasPainted (handle); }))
            << "round " << round << ": the window never showed";

        // Something waits to be painted when the event comes.
        window->repaint();
        GetParam().send (*window, handle);

        ASSERT_TRUE (MessagePump::runUntil ([&]
                                            { return window == nullptr; }))
            << "round " << round << ": the window is still there";
        GetParam().finish();
        MessagePump::runFor (50);
    }

    // Windows go on painting.
    juce::Component after;
    after.setOpaque (true);
    after.setBounds (650, 100, 100, 100);
    after.addToDesktop (0);
    after.setVisible (true);
    const auto handle = (unsigned long) (juce::pointer_sized_uint) after.getPeer()->getNativeHandle();
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return watcher.wasPainted (handle); }));
}

INSTANTIATE_TEST_SUITE_P (Events,
                          WindowDeletedByItsOwnEventOnDesktop,
                          ::testing::ValuesIn (endings),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
