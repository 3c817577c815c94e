// The window's keys when it sits inside a host's window (a VST3 or LV2 host on X11, made here with
// Xlib as a host's toolkit makes it): a key the window has no use for goes to the host's window,
// and the host gets the keyboard back, so that a click into the plug-in window does not take the
// host's shortcuts away; keys the window uses stay with it.

#include "harness/DialogDriver.h"
#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WindowStates.h"
#include "harness/XServerEvents.h"
#include "support/platform/EmbeddingHost.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

// Xlib's event type, whose name juce::KeyPress needs.
constexpr int xKeyPressEvent = KeyPress;
#undef KeyPress

namespace
{
using Access = EditorTestAccess;

/** A host's top-level window, made and watched on a connection of the test's own. Events sent to
    it without an event mask (as the plug-in sends them) come to this connection, its creator. */
struct HostWindow
{
    Display* display = XOpenDisplay (nullptr);
    ::Window window = 0;

    explicit HostWindow (bool asksToTakeFocus)
    {
        if (display == nullptr)
            return;

        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 40, 40, 600, 700, 0, 0, 0);
        XSelectInput (display, window, FocusChangeMask);

        if (asksToTakeFocus)
        {
            Atom takeFocus = XInternAtom (display, "WM_TAKE_FOCUS", False);
            XSetWMProtocols (display, window, &takeFocus, 1);
        }

        XMapWindow (display, window);
        XSync (display, False);
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;

        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    /** The key presses and take-focus requests the window got so far. */
    void collect()
    {
        XSync (display, False);

        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (event.type == xKeyPressEvent && event.xkey.window == window)
                keys.push_back (event.xkey);

            // Asked to take the keyboard, the window puts it where it keeps it, as a toolkit does.
            if (event.type == ClientMessage && event.xclient.window == window
                && (Atom) event.xclient.data.l[0] == XInternAtom (display, "WM_TAKE_FOCUS", False))
            {
                ++takeFocusRequests;
                XSetInputFocus (display, window, RevertToParent, CurrentTime);
                XSync (display, False);
            }
        }
    }

    bool hasKeyboard()
    {
        ::Window focused = 0;
        int revert = 0;
        XGetInputFocus (display, &focused, &revert);
        return focused == window;
    }

    std::vector<XKeyEvent> keys;
    int takeFocusRequests = 0;
};

struct EditorKeysInAHostOnDesktop : ::testing::TestWithParam<bool>
{
    TemporaryUserFolders folders;
    HeadlessEditor plugin;
    HostWindow host{ GetParam() };

    CuewrightAudioProcessorEditor& editor() { return plugin.editor(); }

    void SetUp() override
    {
        ASSERT_NE (host.display, nullptr) << "needs a display (run under xvfb-run)";
        auto& e = editor();
        e.addToDesktop (0, (void*) host.window);
        e.setVisible (true);
        ASSERT_TRUE (EmbeddingHost::isEmbedded (e));
    }

    void TearDown() override { editor().removeFromDesktop(); }

    /** A click into the plug-in's window gives it the keyboard (JUCE takes it on a click). */
    void clickIntoTheWindow()
    {
        auto& e = editor();

        for (int attempt = 0; attempt < 20 && ! EmbeddingHost::hasKeyboard (e); ++attempt)
        {
            e.grabKeyboardFocus();
            MessagePump::runUntil ([&e] { return EmbeddingHost::hasKeyboard (e); }, 500);
        }

        ASSERT_TRUE (EmbeddingHost::hasKeyboard (e));

        // The server's report that the window has the keyboard reaches JUCE before any key the
        // user presses after the click.
        XServerEvents::handleEverythingSentSoFar();
        host.collect();
        host.keys.clear();
        host.takeFocusRequests = 0;
    }

    void press (const juce::KeyPress& key) { DialogDriver::pressKey (editor(), key); }

    bool hostHasTheKeyboardBack()
    {
        return MessagePump::runUntil ([this]
                                      { host.collect();
                                        return GetParam() ? host.takeFocusRequests > 0 : host.hasKeyboard(); },
                                      3000);
    }
};
} // namespace

TEST_P (EditorKeysInAHostOnDesktop, AKeyTheWindowDoesNotUseGoesToTheHostWithTheKeyboard)
{
    ASSERT_TRUE (putWindowInState (plugin.processor(), editor(), ShownState::ready));
    editor().refreshStatus();

    // Space with no control ringed: the host's transport key.
    clickIntoTheWindow();
    press (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_TRUE (hostHasTheKeyboardBack()) << "the host did not get the keyboard back";
    ASSERT_EQ (host.keys.size(), 1u) << "the key did not reach the host's window";
    EXPECT_EQ (host.keys[0].keycode, XKeysymToKeycode (host.display, XK_space));
    EXPECT_EQ (host.keys[0].state, 0u);

    // A host's shortcut with a modifier, pressed while a control of the window is ringed.
    clickIntoTheWindow();
    press (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (Access::workTab (editor()).hasKeyboardFocus (false));
    press (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_TRUE (hostHasTheKeyboardBack());
    ASSERT_EQ (host.keys.size(), 1u);
    EXPECT_EQ (host.keys[0].keycode, XKeysymToKeycode (host.display, XK_s));
    EXPECT_EQ (host.keys[0].state, (unsigned int) ControlMask);

    press (juce::KeyPress (juce::KeyPress::homeKey));
    host.collect();
    EXPECT_EQ (host.keys.size(), 1u) << "a key the host sent on itself came back to it";
}

// A letter of another layout than the server's (a Cyrillic one while the map holds only Latin
// keys): JUCE reports its character, for which the server has no key, so it cannot be sent. It
// stays with the window, and so does the keyboard: nothing is lost.
TEST_P (EditorKeysInAHostOnDesktop, AKeyTheHostCannotBeSentStaysWithTheWindowAndTheKeyboard)
{
    constexpr juce::juce_wchar cyrillicEf = 0x0444;
    ASSERT_EQ (XKeysymToKeycode (host.display, 0x01000000 | cyrillicEf), 0) << "the test's keyboard map holds the letter";
    ASSERT_EQ (XKeysymToKeycode (host.display, XK_Cyrillic_ef), 0) << "the test's keyboard map holds the letter";

    ASSERT_TRUE (putWindowInState (plugin.processor(), editor(), ShownState::ready));
    editor().refreshStatus();
    clickIntoTheWindow();

    EXPECT_FALSE (EmbeddingHost::passKeyToHost (editor(), juce::KeyPress (cyrillicEf, {}, cyrillicEf)));
    press (juce::KeyPress (cyrillicEf, {}, cyrillicEf));

    MessagePump::runFor (100);
    host.collect();
    EXPECT_TRUE (host.keys.empty());
    EXPECT_EQ (host.takeFocusRequests, 0) << "the keyboard was handed over for a key that was never sent";
    EXPECT_TRUE (EmbeddingHost::hasKeyboard (editor())) << "the window gave the keyboard away";

    // A key the host can be sent still goes, with the keyboard.
    press (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_TRUE (hostHasTheKeyboardBack());
    EXPECT_EQ (host.keys.size(), 1u);
}

TEST_P (EditorKeysInAHostOnDesktop, KeysTheWindowUsesStayWithIt)
{
    ASSERT_TRUE (putWindowInState (plugin.processor(), editor(), ShownState::ready));
    editor().refreshStatus();
    clickIntoTheWindow();

    // Tab into the controls and on, then Space on the ringed Settings tab.
    press (juce::KeyPress (juce::KeyPress::tabKey));
    press (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (Access::settingsTab (editor()).hasKeyboardFocus (false));
    press (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_TRUE (MessagePump::runUntil ([this] { return Access::page (editor()) == EditorPage::settings; }, 2000));

    MessagePump::runFor (100);
    host.collect();
    EXPECT_TRUE (host.keys.empty()) << "a key the window used went to the host as well";
    EXPECT_EQ (host.takeFocusRequests, 0);
    EXPECT_TRUE (EmbeddingHost::hasKeyboard (editor())) << "the window gave the keyboard away";
}

INSTANTIATE_TEST_SUITE_P (HostWindows,
                          EditorKeysInAHostOnDesktop,
                          ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? std::string ("TakesFocusItself") : std::string ("TakesFocusWhenGiven"); });
