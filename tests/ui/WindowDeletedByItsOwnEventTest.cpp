// A window deleted by an event it handles (a dialog over the plug-in's window): a click whose
// mouse-down deletes it, the window manager's close request (WM_DELETE_WINDOW) whose close button
// deletes it, each arriving while the window has a repaint waiting, and a click that the window's
// own painting reads off the connection (a round trip in paint, as any request waiting for a reply
// makes), which must be handled after the painting, never inside it. Nothing may go on using the
// window or its peer afterwards (the sanitizer build, tools/check-sanitizer-build.sh, reports any
// use of freed memory), and a window shown afterwards paints as usual. On the test run's display.

#include "harness/MessagePump.h"
#include "harness/SyntheticPointer.h"
#include "harness/WindowPaintWatcher.h"
#include "harness/XServerEvents.h"
#include "harness/gtest/TestScreens.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <utility>

namespace
{
/** A titled window that asks to be deleted from its own mouse-down or close button. */
struct SelfDeletingWindow : juce::DocumentWindow
{
    std::function<void()> deleteMe;
    std::function<void()> duringNextPaint; ///< run once, inside the next painting
    bool painting = false;

    SelfDeletingWindow()
        : juce::DocumentWindow ("Deleted by its own event", juce::Colours::darkslategrey, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setBounds (100, 100, 300, 200);
    }

    void paint (juce::Graphics& g) override
    {
        const juce::ScopedValueSetter<bool> inPaint (painting, true);
        juce::DocumentWindow::paint (g);

        if (auto run = std::exchange (duringNextPaint, nullptr))
            run();
    }

    void mouseDown (const juce::MouseEvent&) override { deleteSelf(); }
    void closeButtonPressed() override { deleteSelf(); }

    void deleteSelf()
    {
        // Deleted inside its own painting, the framework would go on painting a freed window.
        EXPECT_FALSE (painting) << "an event was handled inside a painting";
        deleteMe();
    }
};

/** Waits until a press at the window's centre would reach it: a window manager may still be
    taking it in (framing, placing) after its first painting. */
bool waitUntilPressesReach (juce::Component& window, unsigned long handle)
{
    return MessagePump::runUntil ([&]
                                  {
                                      const auto centre = window.getScreenBounds().getCentre();
                                      return SyntheticPointer().innermostWindowAt (centre.x, centre.y) == handle; });
}

/** Into the window from outside it, as a hand moves to a button, and down. */
void pressInside (juce::Component& window)
{
    const auto centre = window.getScreenBounds().getCentre();
    SyntheticPointer pointer;
    pointer.moveTo (centre.x, centre.y - 60);
    pointer.moveTo (centre.x, centre.y);
    pointer.pressLeft();
}

/** The plug-in's window, beside the dialogs: nothing but the dialog is under the pointer. */
const juce::Rectangle<int> belowBounds (700, 100, 400, 400);

/** Let go over the plug-in's window, which tells the framework the button is up. */
void releaseBelow()
{
    SyntheticPointer pointer;
    pointer.moveTo (belowBounds.getCentreX(), belowBounds.getCentreY());
    pointer.releaseLeft();
}

/** How the event reaches the window. */
struct Ending
{
    const char* name;
    std::function<void (SelfDeletingWindow& window, unsigned long handle)> send;
    std::function<void()> finish = [] {}; ///< once the window is gone
};

void PrintTo (const Ending& ending, std::ostream* out) { *out << ending.name; }

const Ending clicks[] = {
    { "AClickWhoseMouseDownDeletesIt", [] (SelfDeletingWindow& window, unsigned long handle)
      {
          ASSERT_TRUE (waitUntilPressesReach (window, handle));
          window.repaint();
          pressInside (window);
      },
      releaseBelow },
    { "AClickReadOffTheConnectionWhileItPaints", [] (SelfDeletingWindow& window, unsigned long handle)
      {
          ASSERT_TRUE (waitUntilPressesReach (window, handle));
          window.repaint();
          window.duringNextPaint = [&window]
          {
              pressInside (window);
              // The click is now in Xlib's queue, and the connection has nothing more to report.
              XServerEvents::readEverythingSentSoFar();
          };
      },
      releaseBelow },
};

const Ending closeRequests[] = {
    { "TheWindowManagersCloseRequest", [] (SelfDeletingWindow&, unsigned long window)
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
// window manager's atoms (WM_DELETE_WINDOW) up only when it connects. The clicks go to a screen
// without one: a window manager's click-to-focus grab may hold a click back from a new window.
const TestScreens::Declaration withWindowManager ("WindowDeletedByItsCloseRequestOnDesktop", { 1280, 1024, true });
const TestScreens::Declaration withoutWindowManager ("WindowDeletedByItsOwnClickOnDesktop", { 1280, 1024, false });

void deletesItselfAndNothingUsesIt (const Ending& ending);
} // namespace

struct WindowDeletedByItsOwnClickOnDesktop : ::testing::TestWithParam<Ending>
{
};

struct WindowDeletedByItsCloseRequestOnDesktop : ::testing::TestWithParam<Ending>
{
};

TEST_P (WindowDeletedByItsOwnClickOnDesktop, IsGoneAndNothingUsesItAfterwards)
{
    deletesItselfAndNothingUsesIt (GetParam());
}

TEST_P (WindowDeletedByItsCloseRequestOnDesktop, IsGoneAndNothingUsesItAfterwards)
{
    deletesItselfAndNothingUsesIt (GetParam());
}

namespace
{
void deletesItselfAndNothingUsesIt (const Ending& ending)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr || ! SyntheticPointer().isAvailable())
        GTEST_SKIP() << "needs an X display with XTEST (the test run's Xvfb)";

    WindowPaintWatcher watcher;
    ASSERT_TRUE (watcher.isAvailable());

    // The plug-in's window, which gets the button's release.
    juce::Component below;
    below.setOpaque (true);
    below.setBounds (belowBounds);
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
        ending.send (*window, handle);

        ASSERT_TRUE (MessagePump::runUntil ([&]
                                            { return window == nullptr; }))
            << "round " << round << ": the window is still there";
        ending.finish();
        MessagePump::runFor (50);
    }

    // Windows go on painting.
    juce::Component after;
    after.setOpaque (true);
    after.setBounds (100, 600, 100, 100);
    after.addToDesktop (0);
    after.setVisible (true);
    const auto handle = (unsigned long) (juce::pointer_sized_uint) after.getPeer()->getNativeHandle();
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return watcher.wasPainted (handle); }));
}

} // namespace

INSTANTIATE_TEST_SUITE_P (Events,
                          WindowDeletedByItsOwnClickOnDesktop,
                          ::testing::ValuesIn (clicks),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

INSTANTIATE_TEST_SUITE_P (Events,
                          WindowDeletedByItsCloseRequestOnDesktop,
                          ::testing::ValuesIn (closeRequests),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
