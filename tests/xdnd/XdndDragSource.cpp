// A minimal XDND drag source, independent of JUCE, for the drop tests: a plain X client that drags
// one "text/uri-list" item onto whatever window lies at a point of the screen and drops it there,
// addressing its messages the way a file manager's toolkit does.
//
//     cuewright-xdnd-drag-source <log file> <root x> <root y> <uri> [--direct] [timeout seconds]
//
// As GTK (pcmanfm, Thunar, Nautilus), by default: the target is the top-level window at the point
// (the client window inside a window manager's frame). When that window names an XdndProxy, every
// message goes to the proxy but carries the top-level window in its window field, and an answer
// (XdndStatus, XdndFinished) counts only when it names the top-level window, as GTK's own check
// does. With --direct, as Qt: the deepest window at the point that announces XDND is the target
// and is addressed directly.
//
// Log lines, each written and flushed as it happens:
//     target <window field> <window the messages go to>
//     status <window named> <accepted 0/1> <action>     an answer to the position, counted
//     status-ignored <window named>                      an answer naming another window
//     drop                                               the drop was sent
//     request <type>                                     the target asked for the data
//     finished <window named> <success 0/1> <action>     the target finished
//     finished-ignored <window named>
//     no-target / timeout
// It exits 0 once the target finished, 2 on a timeout (default 30 s), 3 when no window at the point
// takes part in XDND, 1 on bad arguments or no display.

#include "XdndClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace
{
using xdnd::atomName;
using xdnd::logLine;

/** A 32-bit property of one item (a window or a number); 0 when missing. */
unsigned long cardinalProperty (Display* display, Window window, Atom property, Atom expectedType)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0, value = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (display, window, property, 0, 1, False, expectedType, &type, &format, &items, &remaining, &data) == Success && data != nullptr)
    {
        if (type == expectedType && format == 32 && items == 1)
            value = *reinterpret_cast<unsigned long*> (data);

        XFree (data);
    }

    return value;
}

/** The child of `parent` at a root position; None for none. */
Window childAt (Display* display, Window parent, int rootX, int rootY)
{
    int x = 0, y = 0;
    Window child = None;

    if (! XTranslateCoordinates (display, DefaultRootWindow (display), parent, rootX, rootY, &x, &y, &child))
        return None;

    return child;
}

/** A window at or below `window` that carries WM_STATE (a managed client); None for none. */
Window clientWindowIn (Display* display, Window window, Atom wmState, int depth = 0)
{
    if (xdnd::hasProperty (display, window, wmState))
        return window;

    if (depth > 4)
        return None;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = None;

    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
        for (unsigned int i = count; i-- > 0 && found == None;)
            found = clientWindowIn (display, children[i], wmState, depth + 1);

    if (children != nullptr)
        XFree (children);

    return found;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf (stderr, "usage: %s <log file> <root x> <root y> <uri> [--direct] [timeout seconds]\n", argv[0]);
        return 1;
    }

    if (! xdnd::openLog (argv[1]))
        return 1;

    const int rootX = std::atoi (argv[2]), rootY = std::atoi (argv[3]);
    const std::string uri = std::string (argv[4]) + "\r\n";
    bool direct = false;
    int timeoutSeconds = 30;

    for (int i = 5; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--direct") == 0)
            direct = true;
        else
            timeoutSeconds = std::atoi (argv[i]);
    }

    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        logLine ("error no display");
        return 1;
    }

    const auto root = DefaultRootWindow (display);
    const xdnd::Atoms atoms (display);
    const auto proxyAtom = XInternAtom (display, "XdndProxy", False);
    const auto wmState = XInternAtom (display, "WM_STATE", False);

    // Where the messages go (deliverTo) and which window they name (windowField).
    Window windowField = None, deliverTo = None;

    if (direct)
    {
        for (auto current = root;;)
        {
            const auto child = childAt (display, current, rootX, rootY);

            if (child == None)
                break;

            current = child;

            if (xdnd::hasProperty (display, current, atoms.aware))
                windowField = deliverTo = current;
        }
    }
    else if (const auto frame = childAt (display, root, rootX, rootY); frame != None)
    {
        auto topLevel = clientWindowIn (display, frame, wmState);

        if (topLevel == None)
            topLevel = frame;

        windowField = topLevel;
        const auto proxy = (Window) cardinalProperty (display, topLevel, proxyAtom, XA_WINDOW);
        deliverTo = proxy != None ? proxy : topLevel;

        if (! xdnd::hasProperty (display, deliverTo, atoms.aware))
            deliverTo = windowField = None;
    }

    if (deliverTo == None)
    {
        logLine ("no-target");
        XCloseDisplay (display);
        return 3;
    }

    const auto version = std::min (5L, (long) cardinalProperty (display, deliverTo, atoms.aware, XA_ATOM));
    logLine ("target " + std::to_string (windowField) + " " + std::to_string (deliverTo));

    const auto source = XCreateSimpleWindow (display, root, -10, -10, 1, 1, 0, 0, 0);
    XSetSelectionOwner (display, atoms.selection, source, CurrentTime);

    const auto send = [&] (Atom type, long l1, long l2, long l3, long l4)
    {
        xdnd::sendXdndMessage (display, deliverTo, windowField, source, type, l1, l2, l3, l4);
        XFlush (display);
    };

    send (atoms.enter, version << 24, (long) atoms.uriList, None, None);
    send (atoms.position, 0, ((long) rootX << 16) | (long) rootY, CurrentTime, (long) atoms.actionCopy);

    const auto deadline = std::time (nullptr) + timeoutSeconds;
    auto nextPosition = std::time (nullptr) + 2;
    bool dropSent = false;

    while (std::time (nullptr) < deadline)
    {
        if (XPending (display) == 0)
        {
            // A pointer that rests still sends no new position; one that lingers over a silent
            // target, as a user's hand does, now and then does.
            if (! dropSent && std::time (nullptr) >= nextPosition)
            {
                send (atoms.position, 0, ((long) rootX << 16) | (long) rootY, CurrentTime, (long) atoms.actionCopy);
                nextPosition = std::time (nullptr) + 2;
            }

            xdnd::waitForEvents (display);
            continue;
        }

        XEvent event;
        XNextEvent (display, &event);

        if (event.type == SelectionRequest)
        {
            auto request = event.xselectionrequest;
            logLine ("request " + atomName (display, request.target));

            XEvent reply {};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = display;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            reply.xselection.property = None;

            if (request.target == atoms.uriList && request.property != None)
            {
                XChangeProperty (display, request.requestor, request.property, atoms.uriList, 8, PropModeReplace, reinterpret_cast<const unsigned char*> (uri.data()), (int) uri.size());
                reply.xselection.property = request.property;
            }

            XSendEvent (display, request.requestor, False, NoEventMask, &reply);
            XFlush (display);
        }
        else if (event.type == ClientMessage && event.xclient.message_type == atoms.status)
        {
            const auto named = (Window) event.xclient.data.l[0];

            if (named != windowField)
            {
                logLine ("status-ignored " + std::to_string (named));
                continue;
            }

            const auto accepted = (event.xclient.data.l[1] & 1) != 0;
            logLine ("status " + std::to_string (named) + " " + (accepted ? "1 " : "0 ") + atomName (display, (Atom) event.xclient.data.l[4]));

            if (accepted && ! dropSent)
            {
                send (atoms.drop, 0, CurrentTime, None, None);
                dropSent = true;
                logLine ("drop");
            }
        }
        else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished)
        {
            const auto named = (Window) event.xclient.data.l[0];

            if (named != windowField)
            {
                logLine ("finished-ignored " + std::to_string (named));
                continue;
            }

            logLine ("finished " + std::to_string (named) + " " + ((event.xclient.data.l[1] & 1) != 0 ? "1 " : "0 ")
                     + atomName (display, (Atom) event.xclient.data.l[2]));
            XDestroyWindow (display, source);
            XCloseDisplay (display);
            return 0;
        }
    }

    if (! dropSent)
        send (atoms.leave, 0, 0, 0, 0);

    logLine ("timeout");
    XDestroyWindow (display, source);
    XCloseDisplay (display);
    return 2;
}
