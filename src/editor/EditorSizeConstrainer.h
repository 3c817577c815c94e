#pragma once

#include "editor/EditorSizeRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The editor's size rules as a constrainer (limits and ratio for the hosts and wrappers that read
    them, e.g. a VST3 host's size check and the window's size hints).

    Two kinds of request reach it. The corner grip drags (between resizeStart and resizeEnd) and a
    top-level editor get the rule size at once, small enough for the screen's work area; the grip
    follows the pointer's larger movement since the drag began (down and a little to the left
    makes the window taller, not narrower). A size that
    a wrapper imposes on a contained editor (JUCE's LV2 wrapper and the standalone window hand the
    host's size down through setBoundsConstrained) is taken as given, and `onImposedSize` asks for
    the rule size on a later turn: those wrappers pass an editor's own size change on to their host
    only outside the call that resized it, so an answer given inside it would never reach the host,
    which would keep a window of another size than its content. Message thread. */
class EditorSizeConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    EditorSizeConstrainer();

    /** Called when a wrapper imposed a size on the editor (after it is applied). */
    std::function<void()> onImposedSize;

    /** Called when the corner grip gave the editor a size (after it is applied). */
    std::function<void()> onGripSize;

    void checkBounds (juce::Rectangle<int>& bounds,
                      const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits,
                      bool isStretchingTop,
                      bool isStretchingLeft,
                      bool isStretchingBottom,
                      bool isStretchingRight) override;

    void applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds) override;

    /** A drag of the corner grip begins: its size is where the pointer's movement is measured from. */
    void resizeStart() override;
    void resizeEnd() override { dragging = false; }

    /** The component whose window limits the room on screen (the editor); none: no screen limit. */
    void setMeasuredComponent (juce::Component* component) noexcept { measured = component; }

private:
    juce::Component* measured = nullptr;
    juce::Rectangle<int> lastAsked; ///< the bounds asked for in the last check, before the rules
    juce::Point<int> dragStartSize; ///< the measured component's size when the grip drag began
    bool dragging = false;
};
