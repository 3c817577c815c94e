/*
 * Keeps the editor at the design aspect ratio between a minimum and a maximum height. Sizes are
 * derived from the height, so every result's width is widthForHeight of its height.
 * EditorSizeConstrainer calls leadForEdges to choose which side of a request leads, then ruleSize
 * to fit it to the room that roomOnScreen measures between the fixed edges and the display's work
 * area. windowBoundsInWorkArea moves a window, frame included, back inside its work area.
 */
#include "editor/EditorSizeRules.h"

#include "support/platform/PlatformScreen.h"

#include <cmath>

namespace EditorSizeRules
{
namespace
{
int heightForWidth (int width) noexcept
{
    return juce::roundToInt ((double) width * designHeight / designWidth);
}

/** The tallest height whose width in the ratio fits `width`. */
int heightFittingWidth (int width) noexcept
{
    // Keeps height * designWidth / designHeight below width + 0.5, so widthForHeight of the result
    // rounds to at most width; the 1.0e-9 drops a height landing exactly on the half, which could
    // round up.
    return (int) std::floor (((double) width + 0.5) * designHeight / designWidth - 1.0e-9);
}
} // namespace

int widthForHeight (int height) noexcept
{
    return juce::roundToInt ((double) height * designWidth / designHeight);
}

bool isRuleSize (juce::Point<int> size) noexcept
{
    return size.y >= minimumHeight && size.y <= maximumHeight && size.x == widthForHeight (size.y);
}

bool isUnsizedArea (juce::Point<int> size) noexcept
{
    // Either side at 10 or less counts, so 0 x 0 and 800 x 10 are both unsized.
    constexpr int largestUnsizedSide = 10;
    return size.x <= largestUnsizedSide || size.y <= largestUnsizedSide;
}

Lead leadForEdges (bool top, bool left, bool bottom, bool right) noexcept
{
    const auto vertical = top || bottom;
    const auto horizontal = left || right;

    if (vertical && ! horizontal)
        return Lead::height;

    if (horizontal && ! vertical)
        return Lead::width;

    // Corner drags, and calls with no edge set, get Lead::larger.
    return Lead::larger;
}

juce::Point<int> ruleSize (juce::Point<int> asked, juce::Point<int> previous, Lead lead, juce::Point<int> room) noexcept
{
    // A size already in the rules stays as it is (two heights can share one width).
    if (isRuleSize (asked) && asked.x <= room.x && asked.y <= room.y)
        return asked;

    auto heightLeads = lead == Lead::height;

    if (lead == Lead::larger)
    {
        if (previous.x > 0 && previous.y > 0)
        {
            // Relative change, so a large window does not lead merely by having more pixels.
            // Example: from 540 x 620 to 600 x 640 the width changes by 0.111 and the height by
            // 0.032, so the width leads.
            const auto widthChange = std::abs ((double) asked.x / previous.x - 1.0);
            const auto heightChange = std::abs ((double) asked.y / previous.y - 1.0);
            heightLeads = heightChange >= widthChange;
        }
        else
        {
            // Without a previous size the smaller of the two candidate heights is taken, so the
            // result fits inside the asked box; a tie goes to the height.
            heightLeads = asked.y <= heightForWidth (asked.x);
        }
    }

    auto height = heightLeads ? asked.y : heightForWidth (asked.x);
    height = juce::jmin (height, room.y, heightFittingWidth (room.x), maximumHeight);
    // The minimum is applied last and wins over the room, so on a very small work area the result
    // can be larger than the room.
    height = juce::jmax (height, minimumHeight);

    return { widthForHeight (height), height };
}

juce::Point<int> roomOnScreen (const juce::Component& area, bool top, bool left, bool bottom, bool right)
{
    auto* window = area.getTopLevelComponent();

    if (window == nullptr || ! window->isOnDesktop())
        return unlimitedRoom;

    auto outer = window->getScreenBounds();

    if (auto* peer = window->getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            outer = frame->addedTo (outer);

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (outer);

    if (display == nullptr)
        return unlimitedRoom;

    const auto work = PlatformScreen::workArea (*display);
    const auto inner = area.getScreenBounds();
    // Everything around the area up to the native frame counts, including any host window parts
    // around an embedded editor.
    const auto frameWidth = outer.getWidth() - inner.getWidth();
    const auto frameHeight = outer.getHeight() - inner.getHeight();

    // An edge that stays is taken where it would be inside the work area: a window that already
    // reaches into a panel is moved out of it (HostSizeFollower), not grown further into it.
    const auto fixedLeft = juce::jlimit (work.getX(), work.getRight(), outer.getX());
    const auto fixedRight = juce::jlimit (work.getX(), work.getRight(), outer.getRight());
    const auto fixedTop = juce::jlimit (work.getY(), work.getBottom(), outer.getY());
    const auto fixedBottom = juce::jlimit (work.getY(), work.getBottom(), outer.getBottom());

    // Only the moving edge may travel to the work area's border. Example: work area 0 to 1920,
    // window from x 1500, right edge dragged: the room is 420, less the frame.
    const auto roomWidth = left && ! right ? fixedRight - work.getX()
                           : right && ! left ? work.getRight() - fixedLeft
                                             : work.getWidth();
    const auto roomHeight = top && ! bottom ? fixedBottom - work.getY()
                            : bottom && ! top ? work.getBottom() - fixedTop
                                              : work.getHeight();

    // At least 1 pixel each way, even when the frame alone fills the room.
    return { juce::jmax (1, roomWidth - frameWidth), juce::jmax (1, roomHeight - frameHeight) };
}
juce::Rectangle<int> windowBoundsInWorkArea (const juce::Component& window)
{
    auto outer = window.getScreenBounds();
    juce::BorderSize<int> frame;

    if (auto* peer = window.getPeer())
        if (const auto frameSize = peer->getFrameSizeIfPresent())
            frame = *frameSize;

    outer = frame.addedTo (outer);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (outer);

    if (display == nullptr)
        return window.getScreenBounds();

    const auto work = PlatformScreen::workArea (*display);
    // A window wider than the work area gets its left edge at the work area's left; otherwise it
    // moves only as far as it must. Example: work area 0 to 1920, a window 600 wide at x 1500
    // moves to 1320.
    const auto x = juce::jlimit (work.getX(), juce::jmax (work.getX(), work.getRight() - outer.getWidth()), outer.getX());
    const auto y = juce::jlimit (work.getY(), juce::jmax (work.getY(), work.getBottom() - outer.getHeight()), outer.getY());
    return frame.subtractedFrom (outer.withPosition (x, y));
}
} // namespace EditorSizeRules
