#include "editor/EditorSizeConstrainer.h"

#include "support/platform/PlatformScreen.h"

#include <cstdlib>

EditorSizeConstrainer::EditorSizeConstrainer()
{
    setSizeLimits (EditorSizeRules::minimumWidth, EditorSizeRules::minimumHeight, EditorSizeRules::maximumWidth, EditorSizeRules::maximumHeight);
    setFixedAspectRatio ((double) (540.0f / 620.0f));
}

void EditorSizeConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                         const juce::Rectangle<int>& previousBounds,
                                         const juce::Rectangle<int>&,
                                         bool isStretchingTop,
                                         bool isStretchingLeft,
                                         bool isStretchingBottom,
                                         bool isStretchingRight)
{
    lastAsked = bounds;

    // A maximised window keeps the size the window manager gave it: the grip leaves it alone.
    if (dragging && measured != nullptr && PlatformScreen::isMaximised (*measured))
    {
        bounds = previousBounds;
        return;
    }

    const auto room = measured != nullptr
                          ? EditorSizeRules::roomOnScreen (*measured, isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight)
                          : EditorSizeRules::unlimitedRoom;

    // The bounds may carry a native frame around the editor (a top-level editor): the rules apply
    // to the editor, the frame stays as it is.
    const auto frameWidth = measured != nullptr && measured->getParentComponent() == nullptr ? previousBounds.getWidth() - measured->getWidth() : 0;
    const auto frameHeight = measured != nullptr && measured->getParentComponent() == nullptr ? previousBounds.getHeight() - measured->getHeight() : 0;

    const juce::Point<int> asked (bounds.getWidth() - frameWidth, bounds.getHeight() - frameHeight);
    auto lead = EditorSizeRules::leadForEdges (isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight);

    // A corner dragged: the side the pointer moved further along since the drag began leads. (Compared
    // with the size of the step before, the lead would change sides as the window follows one of
    // them, and the window would jump between growing and shrinking.)
    if (dragging && lead == EditorSizeRules::Lead::larger && dragStartSize.x > 0)
        lead = std::abs (asked.x - dragStartSize.x) > std::abs (asked.y - dragStartSize.y) ? EditorSizeRules::Lead::width
                                                                                          : EditorSizeRules::Lead::height;

    const auto size = EditorSizeRules::ruleSize (asked,
                                                 { previousBounds.getWidth() - frameWidth, previousBounds.getHeight() - frameHeight },
                                                 lead,
                                                 room);

    const auto width = size.x + frameWidth;
    const auto height = size.y + frameHeight;

    // Edges being dragged move; the opposite ones stay where they were.
    auto x = bounds.getX(), y = bounds.getY();

    if (isStretchingLeft && ! isStretchingRight)
        x = previousBounds.getRight() - width;
    else if (isStretchingRight && ! isStretchingLeft)
        x = previousBounds.getX();

    if (isStretchingTop && ! isStretchingBottom)
        y = previousBounds.getBottom() - height;
    else if (isStretchingBottom && ! isStretchingTop)
        y = previousBounds.getY();

    bounds = { x, y, width, height };
}

void EditorSizeConstrainer::resizeStart()
{
    dragging = true;
    dragStartSize = measured != nullptr ? juce::Point<int> (measured->getWidth(), measured->getHeight()) : juce::Point<int>();
}

void EditorSizeConstrainer::applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds)
{
    if (! dragging && component.getParentComponent() != nullptr)
    {
        // A host window not sized yet is passed over: the editor keeps its size until the host
        // gives a real one.
        if (EditorSizeRules::isUnsizedArea ({ lastAsked.getWidth(), lastAsked.getHeight() }))
            return;

        component.setBounds (lastAsked);

        if (onImposedSize)
            onImposedSize();

        return;
    }

    juce::ComponentBoundsConstrainer::applyBoundsToComponent (component, bounds);

    if (dragging && onGripSize)
        onGripSize();
}
