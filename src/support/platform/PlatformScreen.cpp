/*
 * Reads and writes window-manager properties through X11Requests to supply the work area, a
 * window's maximised state, and a dialog's transient and modal hints. workAreaFor finds the
 * display and hands it to workArea, which maps the published physical rectangle into that
 * display's logical coordinates. It falls back to the display's user area when that rectangle is
 * missing or does not touch the display.
 */
#include "support/platform/PlatformScreen.h"

#include "support/platform/X11Requests.h"

#include <algorithm>

namespace PlatformScreen
{
namespace
{
/** The window manager's work area of the current desktop, in physical pixels of the whole screen;
    empty when it publishes none. */
juce::Rectangle<int> publishedWorkArea()
{
    const auto root = X11Requests::rootWindow();
    const auto areas = X11Requests::longProperty (root, "_NET_WORKAREA");

    // _NET_WORKAREA holds four longs (x, y, width, height) for each desktop, so fewer than four
    // means there is nothing usable.
    if (areas.size() < 4)
        return {};

    const auto desktops = X11Requests::longProperty (root, "_NET_CURRENT_DESKTOP");
    auto desktop = desktops.empty() ? (size_t) 0 : (size_t) std::max (0L, desktops.front());

    // A current-desktop index past the published list falls back to the first desktop's area, for
    // example index 3 when eight values cover two desktops.
    if (desktop * 4 + 4 > areas.size())
        desktop = 0;

    const auto* area = areas.data() + desktop * 4;
    return { (int) area[0], (int) area[1], (int) area[2], (int) area[3] };
}
} // namespace

juce::Rectangle<int> workArea (const juce::Displays::Display& display)
{
    const auto published = publishedWorkArea();

    if (published.isEmpty())
        return display.userArea;

    // The work area is published for the whole screen in physical pixels; JUCE's displays are
    // logical, each scaled from its own physical top-left corner.
    const auto scale = display.scale > 0.0 ? display.scale : 1.0;
    const juce::Rectangle<double> physical ((double) display.topLeftPhysical.x, (double) display.topLeftPhysical.y,
                                            display.totalArea.getWidth() * scale, display.totalArea.getHeight() * scale);
    const auto shared = physical.getIntersection (published.toDouble());

    if (shared.isEmpty())
        return display.userArea;

    // For example, a display at logical (1920,0) with physical top-left (3840,0) and scale 2 maps
    // the physical point (4000,100) to (1920+80, 50), which is (2000,50).
    const auto toLogical = [&] (juce::Point<double> p)
    { return display.totalArea.getTopLeft().toDouble() + (p - display.topLeftPhysical.toDouble()) / scale; };

    // Rounding outward can reach past the display, so the result is clipped to the user area.
    return juce::Rectangle<double> (toLogical (shared.getTopLeft()), toLogical (shared.getBottomRight()))
        .getSmallestIntegerContainer()
        .getIntersection (display.userArea);
}

juce::Rectangle<int> workAreaFor (juce::Rectangle<int> screenArea)
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenArea))
        return workArea (*display);

    return {};
}

bool isMaximised (const juce::Component& component)
{
    const auto window = X11Requests::windowOf (component);

    if (window == 0)
        return false;

    const auto states = X11Requests::longProperty (X11Requests::topLevelOf (window), "_NET_WM_STATE");
    const auto has = [&] (const char* name)
    {
        const auto wanted = (long) X11Requests::atom (name);
        return std::find (states.begin(), states.end(), wanted) != states.end();
    };

    // Being maximised in only one direction does not count.
    return (has ("_NET_WM_STATE_MAXIMIZED_VERT") && has ("_NET_WM_STATE_MAXIMIZED_HORZ")) || has ("_NET_WM_STATE_FULLSCREEN");
}
void markAsModalDialogOf (const juce::Component& dialog, const juce::Component& owner)
{
    const auto window = X11Requests::windowOf (dialog);
    const auto ownerWindow = X11Requests::topLevelOf (X11Requests::windowOf (owner));

    // Nothing is set when either side has no native window, or when the dialog already is the
    // owner's top-level window.
    if (window == 0 || ownerWindow == 0 || ownerWindow == window)
        return;

    X11Requests::setLongProperty (window, "WM_TRANSIENT_FOR", "WINDOW", { (long) ownerWindow });

    auto states = X11Requests::longProperty (window, "_NET_WM_STATE");
    const auto modal = (long) X11Requests::atom ("_NET_WM_STATE_MODAL");

    // The modal atom is appended only when it is absent, which keeps the other states intact and
    // adds no duplicate.
    if (std::find (states.begin(), states.end(), modal) == states.end())
    {
        states.push_back (modal);
        X11Requests::setLongProperty (window, "_NET_WM_STATE", "ATOM", states);
    }
}
} // namespace PlatformScreen
