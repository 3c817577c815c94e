// The plug-in window inside a host: the built VST3 and LV2 open their editor through JUCE's plug-in
// hosting on a real (virtual) display while the processor runs audio blocks on a thread of the
// host, are resized to the smallest and the largest size, and are closed and opened again twenty
// times. Nothing may crash, no window may be left behind, and nothing may reach a closed window
// (the message loop runs on after every close).

#include "HostAudioThread.h"
#include "HostMessageLoop.h"
#include "LoadedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
/** This process's top-level windows on the display (those whose _NET_WM_PID is ours; JUCE marks
    every window it makes, the plug-in's copy of JUCE too), counted by the X server itself: a window
    the plug-in or its host forgot to destroy is counted even when JUCE no longer knows it. */
int topLevelWindowCount()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return -1;

    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    int ours = 0;
    XSync (display, False);
    XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count);

    for (unsigned int i = 0; i < count; ++i)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &remaining, &data) == Success
            && data != nullptr)
        {
            if (items == 1 && format == 32 && (pid_t) * reinterpret_cast<unsigned long*> (data) == getpid())
                ++ours;

            XFree (data);
        }
    }

    if (children != nullptr)
        XFree (children);

    XCloseDisplay (display);
    return ours;
}

void openResizeAndCloseTheWindowRepeatedly (juce::AudioPluginInstance& plugin)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs the X server of its own that its process starts";

    plugin.setPlayConfigDetails (0, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);
    HostAudioThread audio (plugin);

    int windowsAfterFirstClose = -1;

    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "round " << round;

        editor->setOpaque (true);
        editor->addToDesktop (juce::ComponentPeer::windowIsResizable);
        editor->setVisible (true);
        runMessages (30);
        EXPECT_GT (editor->getWidth(), 0) << "round " << round;

        if (round > 0)
            EXPECT_GT (topLevelWindowCount(), windowsAfterFirstClose) << "the open window is counted";

        if (round == 0 || round == 19)
        {
            // The largest size is cut to the screen's work area when the screen is lower (the
            // test's own 1024-pixel screen): the tallest size in the ratio the screen leaves.
            const auto work = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

            for (auto [width, height] : { std::pair{ 405, 465 }, std::pair{ 945, 1085 }, std::pair{ 540, 620 } })
            {
                editor->setSize (width, height);

                const auto expectedSize = [&, w = width, h = height]
                {
                    const auto room = work.getBottom() - editor->getScreenY();
                    const auto expectedHeight = juce::jmax (465, juce::jmin (h, room));
                    return juce::Point<int> (expectedHeight == h ? w : juce::roundToInt (expectedHeight * 540.0 / 620.0), expectedHeight);
                };

                // The plug-in answers the size through the host in its own time.
                runUntil ([&] { return juce::Point<int> (editor->getWidth(), editor->getHeight()) == expectedSize(); }, 10000);
                EXPECT_EQ (editor->getWidth(), expectedSize().x) << "round " << round;
                EXPECT_EQ (editor->getHeight(), expectedSize().y) << "round " << round;
            }
        }

        // Closed the way a careful host closes it: hidden, then deleted through the message
        // queue. JUCE 7.0.5's own LV2 host window posts a raw pointer to itself on every X
        // configure event, so a host window deleted while one is queued would crash the host, not
        // the plug-in; going through the queue lets those run first.
        editor->setVisible (false);
        runMessages (30);
        juce::MessageManager::callAsync ([closing = editor.release()]
                                         { delete closing; });

        // Whatever the closed window had asked for arrives now, and must find nothing.
        runMessages (40);

        if (round == 0)
        {
            windowsAfterFirstClose = topLevelWindowCount();
            ASSERT_GE (windowsAfterFirstClose, 0);
        }
    }

    runMessages (300);
    EXPECT_EQ (topLevelWindowCount(), windowsAfterFirstClose) << "a window was left behind";
    EXPECT_EQ (plugin.getActiveEditor(), nullptr);

    const auto blocksBefore = audio.blocks();
    runMessages (50);
    audio.stop();
    EXPECT_GT (audio.blocks(), blocksBefore) << "the audio thread ran on after the windows closed";
    EXPECT_TRUE (audio.producedOnlyFiniteSamples());
    plugin.releaseResources();
}
} // namespace

TEST (PluginWindowsInAHost, TheVst3WindowOpensResizesAndClosesTwentyTimesWhileAudioRuns)
{
    auto loaded = loadVst3();
    ASSERT_NE (loaded.instance, nullptr);
    openResizeAndCloseTheWindowRepeatedly (*loaded.instance);
}

TEST (PluginWindowsInAHost, TheLv2WindowOpensResizesAndClosesTwentyTimesWhileAudioRuns)
{
    auto loaded = loadLv2();
    ASSERT_NE (loaded.instance, nullptr);
    openResizeAndCloseTheWindowRepeatedly (*loaded.instance);
}

namespace
{
/** The share of pure black pixels in an area of the screen (what the plug-in's wrapper paints
    where the editor does not reach). */
double blackShare (juce::Rectangle<int> screenArea)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return 1.0;

    XSync (display, False);
    auto* image = XGetImage (display, DefaultRootWindow (display), screenArea.getX(), screenArea.getY(), (unsigned int) screenArea.getWidth(),
                             (unsigned int) screenArea.getHeight(), AllPlanes, ZPixmap);
    int black = 0;

    if (image != nullptr)
    {
        for (int y = 0; y < screenArea.getHeight(); ++y)
            for (int x = 0; x < screenArea.getWidth(); ++x)
                if ((XGetPixel (image, x, y) & 0xffffff) == 0)
                    ++black;

        XDestroyImage (image);
    }

    XCloseDisplay (display);
    return image != nullptr ? (double) black / (screenArea.getWidth() * screenArea.getHeight()) : 1.0;
}
} // namespace

// A frame resize of the LV2 window: the host resizes the plug-in's window to whatever the frame was
// dragged to (Ardour through suil resizes the plug-in's X window; JUCE's LV2 host calls the
// plug-in's ui:resize extension: both reach the plug-in's wrapper the same way). The plug-in must
// answer with a rule size through ui:resize, and its window must then be filled by the editor.
TEST (PluginWindowsInAHost, TheLv2WindowFollowsAFrameResizeWithARuleSizeItFills)
{
    auto loaded = loadLv2();
    ASSERT_NE (loaded.instance, nullptr);
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs the X server of its own that its process starts";

    std::unique_ptr<juce::AudioProcessorEditor> editor (loaded.instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setOpaque (true);
    editor->addToDesktop (juce::ComponentPeer::windowIsResizable);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    runUntil ([&] { return editor->getWidth() == 540; }, 10000);
    ASSERT_EQ (editor->getWidth(), 540);

    const auto holdsARuleSize = [&editor]
    {
        const auto h = editor->getHeight();
        return h >= 465 && h <= 1085 && editor->getWidth() == juce::roundToInt (h * 540.0 / 620.0);
    };

    for (auto [width, height] : { std::pair{ 1270, 900 }, std::pair{ 600, 900 }, std::pair{ 300, 300 }, std::pair{ 1270, 1060 } })
    {
        // None of the frames is a rule size: the plug-in answers each with one, in its own time.
        editor->setSize (width, height);
        runUntil (holdsARuleSize, 10000);
        const auto w = editor->getWidth(), h = editor->getHeight();
        EXPECT_TRUE (holdsARuleSize())
            << "frame " << width << " x " << height << " left the window at " << w << " x " << h;

        // Checked when the editor's answer fits the frame. When the plug-in asked for more than the
        // frame gave, JUCE's own LV2 host (this test's host) was seen to leave part of its
        // embedding black for seconds in about half of the runs, lagging behind its own window.
        if (w > width || h > height)
            continue;

        // The plug-in paints on its own message turns: give it time to cover its window.
        const auto onScreen = editor->getScreenBounds();
        const auto right = onScreen.withLeft (onScreen.getRight() - 16), bottom = onScreen.withTop (onScreen.getBottom() - 16);

        for (int i = 0; i < 100 && (blackShare (right) >= 0.5 || blackShare (bottom) >= 0.5); ++i)
            runMessages (30);

        EXPECT_LT (blackShare (right), 0.5) << "a black strip at the right at " << w << " x " << h;
        EXPECT_LT (blackShare (bottom), 0.5) << "a black strip at the bottom at " << w << " x " << h;
    }

    editor->setVisible (false);
    runMessages (30);
    juce::MessageManager::callAsync ([closing = editor.release()]
                                     { delete closing; });
    runMessages (100);
}
