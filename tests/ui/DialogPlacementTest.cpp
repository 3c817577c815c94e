/*
 * Checks, without a display, how placeDialogBounds sizes a window and places it over a parent or
 * about its own centre, and how hitTestOutsideChildren accepts points inside a component but not
 * over a visible child.
 */
#include "ui/DialogPlacement.h"

#include <gtest/gtest.h>

TEST (PlaceDialogBounds, CentresTheWindowOverItsParentAndHangsIt14UnitsBelowItsTop)
{
    juce::Component parent, window;
    parent.setBounds (100, 50, 500, 400); // a top-level component: its screen position is its position

    placeDialogBounds (window, &parent, 392, 200, 1.0f);
    // 154 = 100 + (500 - 392) / 2, and 64 = 50 + 14 at scale 1.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (154, 64, 392, 200));

    placeDialogBounds (window, &parent, 391, 200, 1.5f);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (154, 71, 391, 200)); // (500 - 391) / 2 truncates; round (21)
}

TEST (PlaceDialogBounds, WithoutAParentCentresTheWindowOnItsOwnBounds)
{
    juce::Component window;
    window.setBounds (10, 20, 300, 200);

    placeDialogBounds (window, nullptr, 101, 51, 2.0f);
    // With no parent the old centre is kept: 10 + (300 - 101) / 2 = 109 and 20 + (200 - 51) / 2 =
    // 94, with halves truncated; the 2.0 scale adds no drop.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (109, 94, 101, 51));
}

TEST (HitTestOutsideChildren, IsTrueInsideTheComponentExceptOverAVisibleChild)
{
    juce::Component component, visibleChild, hiddenChild;
    component.setBounds (0, 0, 100, 80);
    component.addAndMakeVisible (visibleChild);
    component.addChildComponent (hiddenChild);
    visibleChild.setBounds (10, 10, 20, 20);
    hiddenChild.setBounds (50, 10, 20, 20);

    // The hidden child does not block its area, but the visible one does.
    EXPECT_FALSE (hitTestOutsideChildren (component, { 15, 15 }));
    EXPECT_TRUE (hitTestOutsideChildren (component, { 55, 15 }));
    EXPECT_TRUE (hitTestOutsideChildren (component, { 0, 0 }));
    EXPECT_TRUE (hitTestOutsideChildren (component, { 99, 79 }));
    // The right and top edges are outside: a width of 100 covers x 0 to 99.
    EXPECT_FALSE (hitTestOutsideChildren (component, { 100, 40 }));
    EXPECT_FALSE (hitTestOutsideChildren (component, { 40, -1 }));
}
