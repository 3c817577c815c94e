/*
 * Places each dialog window on screen and limits its mouse hits to its own area outside visible
 * children.
 */
#include "ui/DialogPlacement.h"

void placeDialogBounds (juce::Component& window, juce::Component* parent, int width, int height, float s)
{
    int left = 0, top = 0;

    if (parent != nullptr)
    {
        const auto parentOnScreen = parent->getScreenBounds();
        // Integer division: a 392-wide dialog over an 800-wide parent at x 100 lands at 304; a
        // dialog wider than its parent starts left of it.
        left = parentOnScreen.getX() + (parentOnScreen.getWidth() - width) / 2;
        top = parentOnScreen.getY() + juce::roundToInt (14.0f * s);
    }
    else
    {
        // Without a parent the new size keeps the window's current centre.
        const auto current = window.getBounds();
        left = current.getX() + (current.getWidth() - width) / 2;
        top = current.getY() + (current.getHeight() - height) / 2;
    }

    window.setBounds (left, top, width, height);
}

bool hitTestOutsideChildren (const juce::Component& component, juce::Point<int> point)
{
    // Child bounds and the point share the component's coordinates; hidden children never block a
    // hit.
    for (auto* child : component.getChildren())
        if (child->isVisible() && child->getBounds().contains (point))
            return false;

    return point.x >= 0 && point.x < component.getWidth() && point.y >= 0 && point.y < component.getHeight();
}
