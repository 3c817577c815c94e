// What the window manager publishes about the screen, read on a real X server (Xvfb): the work
// area it leaves to windows (the screen less its panels), which JUCE 7 reports as the whole screen,
// and whether it shows a window maximised. The root window's properties are set here as a window
// manager sets them, and put back as they were.

#include "editor/EditorSizeRules.h"
#include "support/platform/PlatformScreen.h"

#include "harness/MessagePump.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace
{
/** A connection of the test's own, which sets properties as a window manager does and puts the
    root window's back on destruction. */
struct WindowManagerWords
{
    Display* display = XOpenDisplay (nullptr);

    WindowManagerWords()
    {
        if (display == nullptr)
            return;

        for (const auto* name : { "_NET_WORKAREA", "_NET_CURRENT_DESKTOP" })
            saved.push_back ({ name, get (DefaultRootWindow (display), name) });
    }

    ~WindowManagerWords()
    {
        if (display == nullptr)
            return;

        for (const auto& [name, values] : saved)
        {
            if (values.has_value())
                set (DefaultRootWindow (display), name, XA_CARDINAL, *values);
            else
                XDeleteProperty (display, DefaultRootWindow (display), XInternAtom (display, name, False));
        }

        XSync (display, False);
        XCloseDisplay (display);
    }

    std::optional<std::vector<long>> get (::Window window, const char* name)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (display, window, XInternAtom (display, name, False), 0, 1024, False, AnyPropertyType,
                                &type, &format, &count, &remaining, &data)
                != Success
            || data == nullptr)
            return std::nullopt;

        std::vector<long> values (reinterpret_cast<long*> (data), reinterpret_cast<long*> (data) + count);
        XFree (data);
        return values;
    }

    void set (::Window window, const char* name, Atom type, const std::vector<long>& values)
    {
        XChangeProperty (display, window, XInternAtom (display, name, False), type, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (values.data()), (int) values.size());
        XSync (display, False);
    }

    void unset (::Window window, const char* name)
    {
        XDeleteProperty (display, window, XInternAtom (display, name, False));
        XSync (display, False);
    }

    void setWorkAreas (const std::vector<long>& areas, long currentDesktop)
    {
        set (DefaultRootWindow (display), "_NET_WORKAREA", XA_CARDINAL, areas);
        set (DefaultRootWindow (display), "_NET_CURRENT_DESKTOP", XA_CARDINAL, { currentDesktop });
    }

    void setStates (::Window window, const std::vector<const char*>& states)
    {
        std::vector<long> atoms;

        for (const auto* state : states)
            atoms.push_back ((long) XInternAtom (display, state, False));

        set (window, "_NET_WM_STATE", XA_ATOM, atoms);
    }

    std::vector<std::pair<const char*, std::optional<std::vector<long>>>> saved;
};

struct PlatformScreenOnDesktop : ::testing::Test
{
    WindowManagerWords windowManager;
    juce::Rectangle<int> screen;

    void SetUp() override
    {
        ASSERT_NE (windowManager.display, nullptr) << "needs a display (run under xvfb-run)";
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        ASSERT_NE (display, nullptr);
        ASSERT_EQ (display->scale, 1.0);
        screen = display->totalArea;
    }

    juce::Rectangle<int> primaryWorkArea()
    {
        return PlatformScreen::workArea (*juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());
    }
};
} // namespace

TEST_F (PlatformScreenOnDesktop, TheWorkAreaIsWhatTheWindowManagerLeavesOnTheCurrentDesktop)
{
    const auto w = (long) screen.getWidth(), h = (long) screen.getHeight();

    windowManager.unset (DefaultRootWindow (windowManager.display), "_NET_WORKAREA");
    EXPECT_EQ (primaryWorkArea(), screen) << "without a window manager's word, the whole screen";

    // A panel at the top on the first desktop, one at the left on the second.
    windowManager.setWorkAreas ({ 0, 30, w, h - 30, 48, 0, w - 48, h }, 0);
    EXPECT_EQ (primaryWorkArea(), juce::Rectangle<int> (0, 30, (int) w, (int) h - 30));

    windowManager.setWorkAreas ({ 0, 30, w, h - 30, 48, 0, w - 48, h }, 1);
    EXPECT_EQ (primaryWorkArea(), juce::Rectangle<int> (48, 0, (int) w - 48, (int) h));
    EXPECT_EQ (PlatformScreen::workAreaFor ({ 100, 100, 10, 10 }), primaryWorkArea());
}

TEST_F (PlatformScreenOnDesktop, AWindowsRoomEndsWhereThePanelBegins)
{
    const auto w = (long) screen.getWidth(), h = (long) screen.getHeight();
    windowManager.setWorkAreas ({ 0, 0, w, h - 60 }, 0);

    juce::Component window;
    window.setBounds (100, 100, 540, 620);
    window.addToDesktop (0);
    window.setVisible (true);
    MessagePump::runUntil ([&window] { return window.getScreenPosition() == juce::Point<int> (100, 100); }, 2000);

    // Dragged by its bottom-right corner, the window may reach the panel at the bottom, no further.
    const auto room = EditorSizeRules::roomOnScreen (window, false, false, true, true);
    EXPECT_EQ (room, juce::Point<int> ((int) w - 100, (int) h - 60 - 100));

    // Where a window already reaches into a panel, it is moved out of it.
    window.setBounds (100, (int) h - 500, 540, 620);
    MessagePump::runFor (20);
    EXPECT_EQ (EditorSizeRules::windowBoundsInWorkArea (window), juce::Rectangle<int> (100, (int) h - 60 - 620, 540, 620));
}

TEST_F (PlatformScreenOnDesktop, AWindowIsMaximisedWhenTheWindowManagerSaysSoBothWaysOrFullScreen)
{
    juce::Component window;
    window.setBounds (100, 100, 540, 620);
    window.addToDesktop (0);
    window.setVisible (true);
    MessagePump::runFor (20);
    const auto handle = (::Window) window.getPeer()->getNativeHandle();

    EXPECT_FALSE (PlatformScreen::isMaximised (window));

    windowManager.setStates (handle, { "_NET_WM_STATE_MAXIMIZED_VERT" });
    EXPECT_FALSE (PlatformScreen::isMaximised (window)) << "maximised one way only";

    windowManager.setStates (handle, { "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ" });
    EXPECT_TRUE (PlatformScreen::isMaximised (window));

    windowManager.setStates (handle, { "_NET_WM_STATE_FULLSCREEN" });
    EXPECT_TRUE (PlatformScreen::isMaximised (window));
}
