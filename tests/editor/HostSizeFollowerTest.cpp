// How the editor's size follows the window that holds it, on a real X server (Xvfb): the
// standalone's own window is moved out of a panel it reaches into and filled when the window
// manager maximises it; an LV2 host's window (made here with Xlib as suil's GTK2 wrapper lays one
// out: a top-level window with the plug-in's area inside it) is given the editor's size limits
// and the sizes the corner grip asks for, which that host does not grow or shrink its window to.

#include "editor/EditorSizeRules.h"
#include "editor/HostSizeFollower.h"

#include "harness/MessagePump.h"
#include "support/platform/X11Requests.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace
{
using juce::Point;

/** A connection of the test's own, which sets properties and makes windows as a window manager
    and a host do; puts the root window's work area back on destruction. */
struct TestConnection
{
    Display* display = XOpenDisplay (nullptr);
    bool hadWorkArea = false;
    std::vector<long> savedWorkArea;

    TestConnection()
    {
        if (display == nullptr)
            return;

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (display, DefaultRootWindow (display), XInternAtom (display, "_NET_WORKAREA", False), 0, 1024, False,
                                AnyPropertyType, &type, &format, &count, &remaining, &data)
                == Success
            && data != nullptr)
        {
            hadWorkArea = true;
            savedWorkArea.assign (reinterpret_cast<long*> (data), reinterpret_cast<long*> (data) + count);
            XFree (data);
        }
    }

    ~TestConnection()
    {
        if (display == nullptr)
            return;

        if (hadWorkArea)
            setCardinals (DefaultRootWindow (display), "_NET_WORKAREA", savedWorkArea);
        else
            XDeleteProperty (display, DefaultRootWindow (display), XInternAtom (display, "_NET_WORKAREA", False));

        XSync (display, False);
        XCloseDisplay (display);
    }

    void setCardinals (::Window window, const char* name, const std::vector<long>& values)
    {
        XChangeProperty (display, window, XInternAtom (display, name, False), XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (values.data()), (int) values.size());
        XSync (display, False);
    }

    void setMaximised (::Window window)
    {
        const std::vector<long> states{ (long) XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                                        (long) XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_HORZ", False) };
        XChangeProperty (display, window, XInternAtom (display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (states.data()), (int) states.size());
        XSync (display, False);
    }

    Point<int> sizeOf (::Window window)
    {
        XSync (display, False);
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry (display, window, &root, &x, &y, &width, &height, &border, &depth);
        return { (int) width, (int) height };
    }
};

/** A window of this process's own holding the editor at its top-left, as the standalone's window
    holds it, shown on the screen with the given bounds. */
struct OwnWindow : juce::Component
{
    OwnWindow (juce::Component& editorToHold, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible (editorToHold);
        editorToHold.setBounds (0, 0, EditorSizeRules::designWidth, EditorSizeRules::designHeight);
        setBounds (bounds);
        addToDesktop (0);
        setVisible (true);
        MessagePump::runFor (20);
    }
};

/** The editor's side of following: it tells the follower of its paintings, as the plug-in's does. */
struct PaintingEditor : juce::Component
{
    HostSizeFollower* follower = nullptr;
    bool painted = false;

    void paint (juce::Graphics& g) override
    {
        painted = true;
        follower->editorPainted();
        g.fillAll (juce::Colours::grey);
    }
};

struct HostSizeFollowerOnDesktop : ::testing::Test
{
    TestConnection connection;
    PaintingEditor editor;
    HostSizeFollower follower{ editor };

    HostSizeFollowerOnDesktop() { editor.follower = &follower; }

    void SetUp() override { ASSERT_NE (connection.display, nullptr) << "needs a display (run under xvfb-run)"; }

    static Point<int> sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }
};
} // namespace

TEST_F (HostSizeFollowerOnDesktop, TheApplicationsWindowIsMovedOutOfAPanelItReachesInto)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto screen = display->totalArea;
    connection.setCardinals (DefaultRootWindow (connection.display), "_NET_WORKAREA", { 0, 30, screen.getWidth(), screen.getHeight() - 30 });

    // A window manager that does not know the panel put the window at the screen's top edge after
    // a size request it could not meet.
    OwnWindow window (editor, { 200, 0, 700, 804 });

    follower.hostAreaChanged();
    MessagePump::runUntil ([&window] { return window.getY() != 0; }, 2000);

    EXPECT_EQ (window.getScreenPosition(), Point<int> (200, 30));
    EXPECT_TRUE (EditorSizeRules::isRuleSize (sizeOf (editor))) << sizeOf (editor).toString();
    EXPECT_LE (editor.getHeight(), screen.getHeight() - 30);
}

TEST_F (HostSizeFollowerOnDesktop, AMaximisedWindowIsFilledWhateverItsRatio)
{
    OwnWindow window (editor, { 0, 0, 1200, 700 });

    // Not maximised: the editor keeps its ratio (and its window follows it).
    follower.hostAreaChanged();
    MessagePump::runUntil ([this] { return sizeOf (editor) != Point<int> (540, 620); }, 2000);
    EXPECT_TRUE (EditorSizeRules::isRuleSize (sizeOf (editor))) << sizeOf (editor).toString();
    window.setSize (1200, 700);

    // Maximised by the window manager: the editor fills the window it was given.
    connection.setMaximised ((::Window) window.getPeer()->getNativeHandle());
    follower.hostAreaChanged();
    MessagePump::runUntil ([this] { return editor.getWidth() == 1200; }, 2000);
    EXPECT_EQ (sizeOf (editor), Point<int> (1200, 700));
}

TEST_F (HostSizeFollowerOnDesktop, AnLv2HostsWindowGetsTheLimitsAndTheSizesTheGripAsksFor)
{
    // The host's top-level window with a toolbar above the plug-in's area, as Ardour lays it out.
    const auto root = DefaultRootWindow (connection.display);
    const auto topLevel = XCreateSimpleWindow (connection.display, root, 30, 30, 700, 654, 0, 0, 0);
    const auto area = XCreateSimpleWindow (connection.display, topLevel, 0, 34, 540, 620, 0, 0, 0);
    XMapWindow (connection.display, area);
    XMapWindow (connection.display, topLevel);
    XSync (connection.display, False);

    // The window gets its limits as soon as it is made, before JUCE first paints it, as the LV2
    // wrapper's window does.
    follower.setHostWindowNeedsAsking (true);
    editor.setSize (540, 620);
    editor.addToDesktop (0, (void*) area);
    editor.setVisible (true);
    follower.windowChanged();

    // JUCE writes the window's size hints afresh, without limits, when it first paints the window
    // and when it resizes it: the limits must be there again after each. The limits are set on the
    // plug-in's connection, whose requests have all reached the server once one of its round trips
    // is answered; this connection sees them then.
    const auto window = (::Window) editor.getPeer()->getNativeHandle();
    XSizeHints hints {};
    const auto hintsAfterJuceWroteThem = [&] (Point<int> size)
    {
        X11Requests::parentOf (window);
        return MessagePump::runUntil ([&]
                                      {
                                          long supplied = 0;
                                          hints = {};
                                          return XGetWMNormalHints (connection.display, window, &hints, &supplied) != 0
                                                 && (hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0
                                                 && Point<int> (hints.width, hints.height) == size;
                                      },
                                      10000);
    };

    ASSERT_TRUE (MessagePump::runUntil ([this] { return editor.painted; }, 10000));
    ASSERT_TRUE (hintsAfterJuceWroteThem ({ 540, 620 })) << "the window carries no size limits after its first painting";
    EXPECT_EQ (Point<int> (hints.min_width, hints.min_height), Point<int> (EditorSizeRules::minimumWidth, EditorSizeRules::minimumHeight));
    EXPECT_EQ (Point<int> (hints.max_width, hints.max_height), Point<int> (EditorSizeRules::maximumWidth, EditorSizeRules::maximumHeight));

    // The grip grows the editor: the window keeps its limits, and the host's window grows by as
    // much, its toolbar and margin kept.
    editor.setSize (700, 804);
    follower.gripResized();
    EXPECT_TRUE (hintsAfterJuceWroteThem ({ 700, 804 })) << "the window carries no size limits after a resize";
    MessagePump::runUntil ([&] { return connection.sizeOf (topLevel) == Point<int> (860, 838); }, 10000);
    EXPECT_EQ (connection.sizeOf (topLevel), Point<int> (860, 838));

    // A host that has followed already is not asked again.
    XResizeWindow (connection.display, area, 700, 804);
    XSync (connection.display, False);
    follower.gripResized();
    EXPECT_EQ (connection.sizeOf (topLevel), Point<int> (860, 838));

    editor.removeFromDesktop();
    XDestroyWindow (connection.display, topLevel);
    XSync (connection.display, False);
}
