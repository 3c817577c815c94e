#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The sizes the editor window may take: the 540 x 620 design size scaled between 0.75 and 1.75
    times, always in its ratio, and never larger than the room the screen's work area leaves for it.
    Pure functions, message thread or any thread. */
namespace EditorSizeRules
{
constexpr int designWidth = 540, designHeight = 620;
constexpr int minimumWidth = 405, minimumHeight = 465;
constexpr int maximumWidth = 945, maximumHeight = 1085;

/** The width in the design ratio for a height (rounded to the nearest pixel). */
int widthForHeight (int height) noexcept;

/** True when the size is one the editor may take: within the limits and in the ratio. */
bool isRuleSize (juce::Point<int> size) noexcept;

/** True for the size a host's window has before the host has sized it, which is no size the host
    means to give: X windows are made 1 x 1 until their size is known (JUCE's own LV2 host, for one,
    sizes the window that embeds the plug-in's some hundred milliseconds after showing it, and itself
    takes a side of 10 pixels or less for no size). */
bool isUnsizedArea (juce::Point<int> size) noexcept;

/** Which side of an asked-for size the editor follows; the other side is derived from it. */
enum class Lead
{
    width,  ///< only the width was changed (a left or right edge was dragged)
    height, ///< only the height was changed (a top or bottom edge was dragged)
    larger  ///< whichever side changed more against the previous size
};

/** No limit from the screen. */
constexpr juce::Point<int> unlimitedRoom{ 1 << 20, 1 << 20 };

/** The size the editor takes when `asked` is asked for while it has `previous`: the leading side
    kept, the other one derived in the ratio; then made small enough for `room` (the largest editor
    size the screen leaves) and the maximum, and never smaller than the minimum (the limits win over
    a screen smaller than the minimum). */
juce::Point<int> ruleSize (juce::Point<int> asked, juce::Point<int> previous, Lead lead, juce::Point<int> room = unlimitedRoom) noexcept;

/** The lead a resize of these edges implies. */
Lead leadForEdges (bool top, bool left, bool bottom, bool right) noexcept;

/** The largest size of `area` (a component inside a window on the desktop; normally the editor or
    the host's area that holds it) for which its whole window stays inside the work area of the
    display it is on (the screen less the panels the window manager keeps free, PlatformScreen). Edges that are being dragged may move: the others stay where they are (no
    edge dragged: the window may be moved). Returns `unlimitedRoom` when the component is not on
    the desktop. */
juce::Point<int> roomOnScreen (const juce::Component& area, bool top, bool left, bool bottom, bool right);

/** Where a window on the desktop would lie moved as little as possible to lie inside the work
    area of its display, frame included (its screen bounds, without the frame); where it is when
    it lies inside already or is larger. */
juce::Rectangle<int> windowBoundsInWorkArea (const juce::Component& window);
} // namespace EditorSizeRules
