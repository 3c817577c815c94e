// Each piece of JUCE's private behaviour that the program relies on (listed, with what relies on it,
// in src/support/JucePrivateReliance.md), checked as JUCE behaves: a test here fails when JUCE
// changes under the program. The window layer's needs the test run's display.

// GoogleTest before X11's headers, whose macros (None, Bool...) it would otherwise meet.
#include <gtest/gtest.h>

#include "harness/MessagePump.h"
#include "harness/OtherXClient.h"
#include "harness/ScopedXErrorTrap.h"
#include "harness/gtest/ScopedXErrorCheck.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/platform/EmbeddingHost.h"

#include <X11/keysym.h>

#include <atomic>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
bool hasDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

/** A plain window of JUCE's on the desktop. */
struct TargetWindow : juce::Component
{
    TargetWindow (void* parent = nullptr)
    {
        setOpaque (true);
        setBounds (0, 0, 300, 200);
        addToDesktop (0, parent);
        setVisible (true);
        handle = (unsigned long) (juce::pointer_sized_uint) getPeer()->getNativeHandle();
    }

    ~TargetWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    unsigned long handle = 0;
};
} // namespace

TEST (JucePrivateReliance, FreeTypeFacesNumberTheirGlyphsByCharacterCode)
{
    juce::Font font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getTypefacePtr()->getGlyphPositions ("Ab9", glyphs, offsets);

    ASSERT_EQ (glyphs.size(), 3);
    EXPECT_EQ (glyphs[0], (int) 'A');
    EXPECT_EQ (glyphs[1], (int) 'b');
    EXPECT_EQ (glyphs[2], (int) '9');
}

TEST (JucePrivateRelianceOnDesktop, JucesXlibBindingsServeItsConnectionAndAConnectionOfAnotherThread)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    // X11Requests: JUCE's connection and its bindings of Xlib, which the module does not link.
    TargetWindow window;
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    ASSERT_NE (windowSystem, nullptr);
    ASSERT_TRUE (windowSystem->isX11Available());
    auto* display = windowSystem->getDisplay();
    ASSERT_NE (display, nullptr);
    auto* x = juce::X11Symbols::getInstance();
    unsigned long pid = 0;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        if (x->xGetWindowProperty (display, (::Window) window.handle, x->xInternAtom (display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
                == Success
            && data != nullptr)
        {
            pid = count == 1 ? *reinterpret_cast<unsigned long*> (data) : 0;
            x->xFree (data);
        }
    }

    EXPECT_EQ (pid, (unsigned long) getpid()) << "the window JUCE made, marked as this process's, is not reached through its connection";

    // PlatformClipboard's reader: the same bindings on a thread of its own, over a connection of its
    // own, while the message thread goes on with JUCE's.
    std::atomic<bool> done{ false };
    Atom madeThere = None;
    const auto readOnItsOwnConnection = [x, &done, &madeThere]
    {
        if (auto* own = x->xOpenDisplay (nullptr))
        {
            madeThere = x->xInternAtom (own, "CUEWRIGHT_RELIANCE_THREAD", False);
            x->xSync (own, False);
            x->xCloseDisplay (own);
        }

        done = true;
    };

    std::thread reader (readOnItsOwnConnection);

    while (! done)
    {
        window.repaint();
        MessagePump::runFor (1);
    }

    reader.join();
    EXPECT_NE (madeThere, (Atom) None);
    EXPECT_EQ (x->xInternAtom (display, "CUEWRIGHT_RELIANCE_THREAD", True), madeThere);
}

TEST (JucePrivateRelianceOnDesktop, TheErrorTrapOnJucesConnectionKeepsTheErrorsOfWindowsThatAreGoneOrHidden)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    TargetWindow window;
    auto* display = juce::XWindowSystem::getInstanceWithoutCreating()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    OtherXClient other;
    ASSERT_TRUE (other.isOpen());
    const auto gone = other.createWindow (other.root(), { 0, 0, 10, 10 }, true);
    const auto hidden = other.createWindow (other.root(), { 0, 0, 10, 10 }, false);
    other.destroy (gone);
    other.sync();

    ScopedXErrorCheck xErrors;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    int left = 0, top = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0, childCount = 0;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        const juce::XWindowSystemUtilities::ScopedXErrorTrap trap (display);

        // The requests fail as they would otherwise (BadWindow, BadDrawable, BadMatch)...
        EXPECT_NE (x->xGetWindowProperty (display, (::Window) gone, XA_WM_NAME, 0, 1, False, AnyPropertyType, &type, &format, &count, &remaining, &data), Success);
        EXPECT_EQ (x->xQueryTree (display, (::Window) gone, &root, &parent, &children, &childCount), 0);
        EXPECT_EQ (x->xGetGeometry (display, (::Drawable) gone, &root, &left, &top, &width, &height, &border, &depth), 0);
        x->xSetInputFocus (display, (::Window) hidden, RevertToParent, CurrentTime);
        x->xResizeWindow (display, (::Window) gone, 20, 20);
    }

    // ...and their errors, the late ones of requests without a reply too, stay on the connection.
    EXPECT_TRUE (xErrors.noneArrived());

    // Outside a trap the same request's error reaches the handler.
    ScopedXErrorTrap harnessTrap (display);

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        x->xGetWindowProperty (display, (::Window) gone, XA_WM_NAME, 0, 1, False, AnyPropertyType, &type, &format, &count, &remaining, &data);
    }

    EXPECT_EQ (harnessTrap.take().size(), 1u);
}

namespace
{
/** A window that keeps the keys JUCE hands it. */
struct KeyTakingWindow : TargetWindow
{
    KeyTakingWindow() { setWantsKeyboardFocus (true); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        keys.push_back (key);
        return true;
    }

    std::vector<juce::KeyPress> keys;
};
} // namespace

TEST (JucePrivateRelianceOnDesktop, JucesKeyCodesFromXKeysTurnBackIntoTheXKeySymbols)
{
    // The key hand-back turns a key JUCE made from an X key event back into that event's key symbol
    // by JUCE's Linux encoding of key codes: navigation and function keys are their symbol's low
    // byte with a bit of JUCE's own, Tab, Return, Escape and Backspace their symbol's low byte,
    // characters their Unicode value.
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    KeyTakingWindow window;
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    for (const auto keySym : { XK_Home, XK_End, XK_Left, XK_Page_Down, XK_Delete, XK_Insert, XK_F5, XK_F12, XK_Tab, XK_Return, XK_Escape, XK_BackSpace, XK_space, XK_s, XK_1, XK_minus })
    {
        SCOPED_TRACE (XKeysymToString ((KeySym) keySym));
        const auto keyCode = XKeysymToKeycode (display, (KeySym) keySym);
        ASSERT_NE (keyCode, 0) << "the server's keyboard map has no key for it";
        window.keys.clear();

        XEvent event{};
        event.xkey.type = 2; // KeyPress, a name JUCE takes away
        event.xkey.window = (::Window) window.handle;
        event.xkey.root = DefaultRootWindow (display);
        event.xkey.time = CurrentTime;
        event.xkey.keycode = keyCode;
        event.xkey.same_screen = True;
        XSendEvent (display, (::Window) window.handle, False, NoEventMask, &event);
        XSync (display, False);

        ASSERT_TRUE (MessagePump::runUntil ([&]
                                            { return ! window.keys.empty(); },
                                            5000));
        EXPECT_EQ (EmbeddingHost::keySymFor (window.keys.front()), (unsigned long) keySym) << window.keys.front().getTextDescription();
    }

    XCloseDisplay (display);
}

TEST (JucePrivateRelianceOnDesktop, APeerToldOfAFocusLossTakesTheFocusAwayAndKeepsWhereItWas)
{
    // The key hand-back tells the plug-in's window at once that the keyboard went to the host (the
    // server's word may come before or after): the control that had it loses it, and is the one
    // that gets it back when the window gets the keyboard again.
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    TargetWindow window;
    juce::TextEditor control;
    window.addAndMakeVisible (control);
    control.setBounds (10, 10, 200, 24);

    // JUCE gives a control the focus once its window has the keyboard, which the server grants
    // once the window shows.
    for (int attempt = 0; attempt < 20 && ! control.hasKeyboardFocus (false); ++attempt)
    {
        control.grabKeyboardFocus();
        MessagePump::runUntil ([&]
                               { return control.hasKeyboardFocus (false); },
                               250);
    }

    ASSERT_TRUE (control.hasKeyboardFocus (false));

    auto* peer = window.getPeer();
    peer->handleFocusLoss();

    EXPECT_FALSE (control.hasKeyboardFocus (false));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    EXPECT_EQ (peer->getLastFocusedSubcomponent(), &control);

    peer->handleFocusGain();
    EXPECT_TRUE (control.hasKeyboardFocus (false));
}
