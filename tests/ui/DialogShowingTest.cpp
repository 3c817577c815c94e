// How a dialog window appears and goes on a real display (Xvfb): the window system knows it only
// at its final place and size, and what it covered on its owner's window is painted again when
// it goes, without waiting for the window system to report the area uncovered.

#include "ui/PluginDialogWindow.h"
#include "ui/StandardDialogs.h"
#include "ui/ThemePalette.h"

#include "harness/DialogDriver.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/XServerEvents.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <vector>

namespace
{
struct DialogWindowsShownOnDesktop : ::testing::Test
{
    TemporaryUserFolders folders;

    void TearDown() override { DialogDriver::closeAll(); }
};

/** A connection of the test's own that sees every window created on the screen. */
struct CreatedWindows
{
    Display* display = XOpenDisplay (nullptr);

    CreatedWindows()
    {
        if (display != nullptr)
        {
            XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
            XSync (display, False);
        }
    }

    ~CreatedWindows()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** Every geometry the window system gave the window, from its creation on (the creation's
        own 1 x 1 placeholder not counted); empty when its creation was not seen. */
    std::vector<juce::Rectangle<int>> geometriesOf (::Window window)
    {
        XSync (display, False);

        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            events.push_back (event);
        }

        std::vector<juce::Rectangle<int>> geometries;
        bool createdSeen = false;

        for (const auto& e : events)
        {
            if (e.type == CreateNotify && e.xcreatewindow.window == window)
                createdSeen = true;
            else if (createdSeen && e.type == ConfigureNotify && e.xconfigure.window == window)
                geometries.emplace_back (e.xconfigure.x, e.xconfigure.y, e.xconfigure.width, e.xconfigure.height);
        }

        return geometries;
    }

    std::vector<XEvent> events;
};

/** Records the areas of its component that were asked to be painted again. */
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.push_back ({ 0, 0, 1 << 16, 1 << 16 });
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    bool covers (juce::Rectangle<int> area) const
    {
        juce::RectangleList<int> all;

        for (const auto& a : areas)
            all.add (a);

        return all.containsRectangle (area);
    }

    std::vector<juce::Rectangle<int>> areas;
};
} // namespace

TEST_F (DialogWindowsShownOnDesktop, TheWindowIsNeverAnywhereButAtItsFinalPlaceAndSize)
{
    CreatedWindows windows;
    ASSERT_NE (windows.display, nullptr) << "no X display";

    juce::Component parent;
    parent.setBounds (300, 200, 540, 620);
    parent.addToDesktop (0);
    parent.setVisible (true);

    for (const auto s : { 1.0f, 0.75f })
    {
        showConfirmDialog (&parent, makeThemePalette (0), s, "Title", "Short.", "Yes", "No", {});
        auto* dialog = DialogDriver::topDialog();
        ASSERT_NE (dialog, nullptr);

        // Whatever the dialog posted has run and the server has done all JUCE asked of it.
        MessagePump::deliverPosted();
        XServerEvents::handleEverythingSentSoFar();
        const auto finalBounds = dialog->getScreenBounds();
        const auto geometries = windows.geometriesOf ((::Window) (juce::pointer_sized_uint) dialog->getWindowHandle());
        ASSERT_FALSE (geometries.empty()) << "the dialog's window was not seen created and placed";

        // Never anywhere else, at any other size (a window manager may map it at any of them).
        for (const auto& g : geometries)
            EXPECT_EQ (g, finalBounds) << "scale " << s << ": the window was at " << g.toString() << " before " << finalBounds.toString();

        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
    }
}

TEST_F (DialogWindowsShownOnDesktop, WhatAClosedDialogCoveredIsPaintedAgain)
{
    juce::Component parent;
    parent.setBounds (100, 80, 540, 620);
    parent.addToDesktop (0);
    parent.setVisible (true);

    auto* recorder = new RepaintRecorder();
    parent.setCachedComponentImage (recorder);
    MessagePump::deliverPosted();
    XServerEvents::handleEverythingSentSoFar();

    showMessageDialog (&parent, makeThemePalette (0), 1.0f, "Notice", "Short.", "OK");
    auto* dialog = DialogDriver::topDialog();
    ASSERT_NE (dialog, nullptr);
    const auto covered = parent.getLocalArea (nullptr, dialog->getScreenBounds());
    MessagePump::deliverPosted();
    XServerEvents::handleEverythingSentSoFar();
    recorder->areas.clear();

    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
    MessagePump::deliverPosted();

    EXPECT_TRUE (recorder->covers (covered)) << "the area under the dialog " << covered.toString() << " was not painted again";
    parent.setCachedComponentImage (nullptr);
}
