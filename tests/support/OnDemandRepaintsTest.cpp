// Windows painted on demand: JUCE's own timer of a window ticks once a second once the screens are
// slowed, so anything painted within a fraction of that was painted by the window's painter. On
// the test's X display.

#include "support/OnDemandRepaints.h"

#include "ui/CuewrightLookAndFeel.h"
#include "ui/PluginDialogWindow.h"

#include "harness/MessagePump.h"
#include "harness/XServerEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
/** A plain window that counts its paintings. */
struct CountingWindow : juce::Component
{
    int paints = 0;

    CountingWindow (juce::Rectangle<int> area)
    {
        setOpaque (true);
        setBounds (area);
    }

    ~CountingWindow() override
    {
        if (isOnDesktop())
            removeFromDesktop();
    }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkslategrey);
    }

    void show()
    {
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }
};

/** Well under the second JUCE's slowed timer takes, well over a screen refresh. */
constexpr int promptlyMs = 250;

struct OnDemandRepaintsOnDesktop : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_FALSE (juce::Desktop::getInstance().isHeadless()) << "needs the X server of its own that its process starts";

        // Slowed before the windows exist, so that they are made with the slow timer.
        OnDemandRepaints::takeInDesktopWindows();
        ASSERT_TRUE (juce::Desktop::getInstance().getDisplays().displays[0].verticalFrequencyHz == 1.0) << "the screens are slowed";
    }

    /** Shows the window and waits for its first painting (JUCE's slowed timer may be the one). */
    static void showAndSettle (CountingWindow& window)
    {
        window.show();
        ASSERT_TRUE (MessagePump::runUntil ([&window] { return window.paints > 0; }, 10000));
        MessagePump::deliverPosted();
        XServerEvents::handleEverythingSentSoFar();
    }
};
} // namespace

TEST_F (OnDemandRepaintsOnDesktop, ARepaintAskedOfAWindowOrOfAChildIsPaintedAtOnce)
{
    CountingWindow window ({ 40, 40, 240, 160 });
    juce::Component child;
    window.addAndMakeVisible (child);
    child.setBounds (20, 20, 60, 40);
    OnDemandRepaints::takeIn (window);
    ASSERT_TRUE (OnDemandRepaints::isTakenIn (window));
    showAndSettle (window);

    for (auto* asked : { static_cast<juce::Component*> (&window), &child })
    {
        const auto before = window.paints;
        asked->repaint();
        EXPECT_TRUE (MessagePump::runUntil ([&] { return window.paints > before; }, promptlyMs))
            << (asked == &window ? "the window" : "the child") << " waited for the framework's timer";
    }
}

TEST_F (OnDemandRepaintsOnDesktop, WhatAnotherWindowUncoversIsPaintedAtOnce)
{
    CountingWindow below ({ 60, 60, 300, 200 });
    OnDemandRepaints::takeIn (below);
    showAndSettle (below);

    // A window over part of it, made later, so the server stacks it above.
    auto above = std::make_unique<CountingWindow> (juce::Rectangle<int> { 120, 100, 120, 80 });
    OnDemandRepaints::takeIn (*above);
    showAndSettle (*above);

    const auto before = below.paints;
    above.reset(); // the server reports the uncovered area to the window below
    EXPECT_TRUE (MessagePump::runUntil ([&] { return below.paints > before; }, promptlyMs))
        << "the uncovered area waited for the framework's timer";
}

TEST_F (OnDemandRepaintsOnDesktop, MenusDialogsAndWindowsFoundOnTheDesktopArePaintedOnDemand)
{
    CuewrightLookAndFeel lookAndFeel;
    juce::Component menuWindow;
    lookAndFeel.preparePopupMenuWindow (menuWindow);
    EXPECT_TRUE (OnDemandRepaints::isTakenIn (menuWindow)) << "a menu";

    PluginDialogWindow dialog (juce::Colours::black);
    EXPECT_TRUE (OnDemandRepaints::isTakenIn (dialog)) << "a dialog";

    CountingWindow other ({ 10, 10, 50, 50 });
    other.show();
    EXPECT_FALSE (OnDemandRepaints::isTakenIn (other));
    OnDemandRepaints::takeInDesktopWindows();
    EXPECT_TRUE (OnDemandRepaints::isTakenIn (other)) << "a window made by someone else";

    // A window with a cached image of its own keeps it.
    CountingWindow buffered ({ 10, 80, 50, 50 });
    buffered.setBufferedToImage (true);
    buffered.show();
    OnDemandRepaints::takeInDesktopWindows();
    EXPECT_FALSE (OnDemandRepaints::isTakenIn (buffered));
}
