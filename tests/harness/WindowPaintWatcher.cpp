/*
 * Records, from a background thread on its own X connection, when each new window is created,
 * first mapped and first drawn into. The constructor needs DAMAGE and a wake-up pipe, and selects
 * substructure events on the root before starting the thread. run() turns CreateNotify into
 * watch(), which registers the window and its existing children. It also stamps each window's
 * first MapNotify and first DamageNotify in the `windows` map under `lock`. The query methods read
 * that map under the same lock. The destructor sets `stopping`, wakes the poll through the pipe,
 * joins the thread, then closes the display.
 */
#include "harness/WindowPaintWatcher.h"

#include <algorithm>
#include <chrono>

#include <poll.h>
#include <unistd.h>

// Xlib's internal header (for the per-connection error hook) defines min and max as macros: last.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/Xlibint.h>

namespace
{
// A steady clock, so the differences between recorded times cannot jump when the wall clock
// changes.
double nowMs()
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** This connection's requests on windows of other clients fail when such a window has just gone:
    the error is of no interest and stays here (Xlib's per-connection error hook for the code). */
Bool keepToThisConnection (Display*, XErrorEvent*, xError*) { return False; }
} // namespace

WindowPaintWatcher::WindowPaintWatcher()
{
    auto* d = XOpenDisplay (nullptr);

    if (d == nullptr)
        return;

    int damageErrorBase = 0;

    // The pipe lets the destructor interrupt the thread's poll at once, instead of waiting up to
    // its one-second timeout.
    if (! XDamageQueryExtension (d, &damageEventBase, &damageErrorBase) || pipe (wakeUp) != 0)
    {
        XCloseDisplay (d);
        return;
    }

    // These are the errors that requests on a vanished window can raise. Routing them to a hook
    // that returns False keeps them from reaching the process-wide X error handler.
    for (const auto code : { BadWindow, BadDrawable, BadMatch, BadValue, damageErrorBase + BadDamage })
        XESetWireToError (d, code, keepToThisConnection);

    display = d;
    root = DefaultRootWindow (d);
    // Selecting substructure events on the root yields a CreateNotify for every new top-level
    // window.
    XSelectInput (d, root, SubstructureNotifyMask);
    // The sync makes the selection take effect before the thread starts, so no creation after
    // construction is missed.
    XSync (d, False);
    // The thread starts last, after `display`, `root` and the pipe are set, since run() reads all
    // three.
    thread = std::thread ([this]
                          { run(); });
}

WindowPaintWatcher::~WindowPaintWatcher()
{
    if (display == nullptr)
        return;

    // The flag must be set before the wake byte is written, so the woken loop sees it and exits.
    stopping = true;
    const char wake = 1;
    [[maybe_unused]] const auto written = write (wakeUp[1], &wake, 1);
    thread.join();
    close (wakeUp[0]);
    close (wakeUp[1]);
    // The connection closes only after the join, because the thread uses it until then.
    XCloseDisplay (static_cast<Display*> (display));
}

void WindowPaintWatcher::run()
{
    auto* d = static_cast<Display*> (display);
    pollfd fds[] { { ConnectionNumber (d), POLLIN, 0 }, { wakeUp[0], POLLIN, 0 } };

    while (! stopping)
    {
        // When no events are queued, poll waits on the X socket or the pipe. The one-second
        // timeout still re-checks `stopping` if a wake byte is missed.
        if (XPending (d) == 0)
        {
            poll (fds, 2, 1000);
            continue;
        }

        XEvent event;
        XNextEvent (d, &event);
        const auto at = nowMs();

        if (event.type == CreateNotify)
        {
            // Windows created while watched are marked seenMade, so their first paint delay can be
            // reported.
            watch (event.xcreatewindow.window, event.xcreatewindow.parent, true);
        }
        else if (event.type == MapNotify)
        {
            const std::lock_guard<std::mutex> held (lock);

            // Only the first map counts; later remaps leave the time as it was.
            if (auto found = windows.find (event.xmap.window); found != windows.end() && found->second.mappedMs < 0.0)
                found->second.mappedMs = at;
        }
        else if (event.type == damageEventBase + XDamageNotify)
        {
            // A DAMAGE event arrives in the generic XEvent, and its type is identified by the
            // extension's event base.
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&> (event);
            const std::lock_guard<std::mutex> held (lock);

            // Only the first drawing is kept; a later damage event leaves the recorded time
            // unchanged.
            if (auto found = windows.find (damage.drawable); found != windows.end() && found->second.paintedMs < 0.0)
                found->second.paintedMs = at;
        }
    }
}

// Registers a window, asks for its structure and substructure events and a damage object, then
// recurses into its existing children. Runs on the watcher thread.
void WindowPaintWatcher::watch (unsigned long window, unsigned long parent, bool seenMade)
{
    auto* d = static_cast<Display*> (display);

    {
        const std::lock_guard<std::mutex> held (lock);

        // A window both reported by CreateNotify and found by XQueryTree keeps its first record
        // and its place in the order.
        if (windows.count (window) != 0)
            return;

        // The lock is released before the X calls below, so readers are never blocked behind a
        // server round trip.
        windows[window] = { parent, seenMade, -1.0, -1.0, made++ };
    }

    // Its own mapping and its children's making; its first drawing.
    XSelectInput (d, window, StructureNotifyMask | SubstructureNotifyMask);
    // With ReportNonEmpty and no damage subtracted, the region never empties again, so each window
    // produces at most one damage event.
    XDamageCreate (d, window, XDamageReportNonEmpty);

    // Children made before the watch began: watched from now on (their times may be late).
    Window rootReturn = 0, parentReturn = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // Children found here have already been created, so they are registered with seenMade false
    // unless they turn out to be unmapped.
    if (XQueryTree (d, window, &rootReturn, &parentReturn, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
            watch (children[i], window, false);

        if (children != nullptr)
            XFree (children);
    }

    XWindowAttributes attributes {};

    if (XGetWindowAttributes (d, window, &attributes) != 0)
    {
        const std::lock_guard<std::mutex> held (lock);
        auto& record = windows[window];

        // Not mapped yet when found: nothing can have been drawn into it before the watch began.
        if (attributes.map_state == IsUnmapped)
            record.seenMade = true;
        else if (record.mappedMs < 0.0)
            record.mappedMs = nowMs();
    }
}

// Walks up through watched ancestors and returns the latest first-map time among them. Any
// unmapped one gives -1, and the walk stops at the first unwatched parent. For example, a child
// mapped at 100 ms inside a top-level mapped at 150 ms counts as shown at 150 ms.
double WindowPaintWatcher::shownMs (unsigned long window) const
{
    auto shown = -1.0;

    for (auto found = windows.find (window); found != windows.end(); found = windows.find (found->second.parent))
    {
        if (found->second.mappedMs < 0.0)
            return -1.0;

        shown = (std::max) (shown, found->second.mappedMs);
    }

    return shown;
}

std::optional<double> WindowPaintWatcher::firstPaintDelayMs (unsigned long window) const
{
    const std::lock_guard<std::mutex> held (lock);
    const auto found = windows.find (window);

    // No result for a window that is unknown, was found already mapped, or has not been drawn
    // into.
    if (found == windows.end() || ! found->second.seenMade || found->second.paintedMs < 0.0)
        return std::nullopt;

    const auto shown = shownMs (window);

    if (shown < 0.0)
        return std::nullopt;

    // Drawing recorded before the window counted as shown is reported as a delay of 0, not a
    // negative one.
    return (std::max) (0.0, found->second.paintedMs - shown);
}

std::vector<unsigned long> WindowPaintWatcher::windowsMade() const
{
    const std::lock_guard<std::mutex> held (lock);
    std::vector<std::pair<int, unsigned long>> ordered;

    // Windows already mapped when found are left out, since their creation time is unknown.
    for (const auto& [window, record] : windows)
        if (record.seenMade)
            ordered.emplace_back (record.order, window);

    // Sorting by the creation counter gives the order in which each window was first registered.
    std::sort (ordered.begin(), ordered.end());
    std::vector<unsigned long> result;

    for (const auto& entry : ordered)
        result.push_back (entry.second);

    return result;
}

unsigned long WindowPaintWatcher::topLevelOf (unsigned long window) const
{
    const std::lock_guard<std::mutex> held (lock);
    auto found = windows.find (window);

    if (found == windows.end())
        return 0;

    // Climbs parent links until a window whose parent is the root; that window is the top-level.
    while (found->second.parent != root)
    {
        const auto parent = windows.find (found->second.parent);

        // A break in the chain of watched windows gives 0 rather than a window that is not
        // top-level.
        if (parent == windows.end())
            return 0;

        found = parent;
    }

    return found->first;
}
