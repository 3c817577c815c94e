/*
 * Drives the X pointer through XTEST on a display connection of its own, and finds windows under
 * screen points. The constructor keeps the connection only when XTEST is present. Every other
 * method is a no-op, or returns false or 0, while `display` is null. Each fake event is followed
 * by XSync, so the server has processed it before the call returns.
 */
#include "harness/SyntheticPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
Display* asDisplay (void* display) { return static_cast<Display*> (display); }
} // namespace

SyntheticPointer::SyntheticPointer()
{
    auto* d = XOpenDisplay (nullptr);

    if (d == nullptr)
        return;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // A display without XTEST is closed at once, so isAvailable() also reports whether the
    // extension is present.
    if (! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (d);
        return;
    }

    display = d;
}

SyntheticPointer::~SyntheticPointer()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void SyntheticPointer::moveTo (int screenX, int screenY)
{
    if (display == nullptr)
        return;

    // A screen number of -1 makes XTEST use the screen the pointer is currently on.
    XTestFakeMotionEvent (asDisplay (display), -1, screenX, screenY, CurrentTime);
    XSync (asDisplay (display), False);
}

void SyntheticPointer::pressLeft()
{
    if (display == nullptr)
        return;

    // X button 1 is the left button.
    XTestFakeButtonEvent (asDisplay (display), 1, True, CurrentTime);
    XSync (asDisplay (display), False);
}

void SyntheticPointer::releaseLeft()
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (asDisplay (display), 1, False, CurrentTime);
    XSync (asDisplay (display), False);
}

bool SyntheticPointer::isViewable (unsigned long window) const
{
    if (display == nullptr || window == 0)
        return false;

    XWindowAttributes attributes{};
    return XGetWindowAttributes (asDisplay (display), (Window) window, &attributes) != 0 && attributes.map_state == IsViewable;
}

unsigned long SyntheticPointer::topLevelWindowAt (int screenX, int screenY) const
{
    if (display == nullptr)
        return 0;

    auto* d = asDisplay (display);
    const auto root = DefaultRootWindow (d);
    int x = 0, y = 0;
    Window child = None;

    // Translating from the root to the root returns, in `child`, the root's child at the point (a
    // top-level window), or None, which is 0.
    if (! XTranslateCoordinates (d, root, root, screenX, screenY, &x, &y, &child))
        return 0;

    return (unsigned long) child;
}

unsigned long SyntheticPointer::innermostWindowAt (int screenX, int screenY) const
{
    if (display == nullptr)
        return 0;

    auto* d = asDisplay (display);
    const auto root = DefaultRootWindow (d);
    Window window = root, child = None;
    int x = screenX, y = screenY;

    // Descends one level per pass: each call returns the child of `window` under the point, until
    // no child contains the point.
    while (XTranslateCoordinates (d, root, window, screenX, screenY, &x, &y, &child) && child != None)
        window = child;

    // Reaching no window below the root means the point is over bare root, which is reported as 0.
    return window == root ? 0 : (unsigned long) window;
}
