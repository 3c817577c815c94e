/*
 * Acts as a separate XDND drag source on a connection of its own. The constructor opens the
 * connection, makes an off-screen 1x1 source window, interns the XDND atoms and publishes
 * text/uri-list as the source's XdndTypeList. The other methods dereference the display and so
 * assume the constructor found one. send builds one 32-bit ClientMessage per Kind and queues it,
 * and flush sends the queue and waits for the server. dragAndAwaitStatus chains enter, position, a
 * wait for XdndStatus and leave.
 */
#include "harness/XdndMessenger.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>

XdndMessenger::XdndMessenger()
{
    auto* d = XOpenDisplay (nullptr);
    display = d;

    if (d == nullptr)
        return;

    // Placed off screen at (-10, -10) so it covers nothing a test looks at.
    source = XCreateSimpleWindow (d, DefaultRootWindow (d), -10, -10, 1, 1, 0, 0, 0);
    enter = XInternAtom (d, "XdndEnter", False);
    position = XInternAtom (d, "XdndPosition", False);
    leave = XInternAtom (d, "XdndLeave", False);
    drop = XInternAtom (d, "XdndDrop", False);
    status = XInternAtom (d, "XdndStatus", False);
    typeList = XInternAtom (d, "XdndTypeList", False);
    uriList = XInternAtom (d, "text/uri-list", False);
    actionCopy = XInternAtom (d, "XdndActionCopy", False);

    const Atom types[] { (Atom) uriList };
    // The list a target reads when an XdndEnter sets its more-types bit.
    XChangeProperty (d, source, typeList, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (types), 1);
    XSync (d, False);
}

XdndMessenger::~XdndMessenger()
{
    if (auto* d = static_cast<Display*> (display))
    {
        XDestroyWindow (d, source);
        XCloseDisplay (d);
    }
}

// The id was valid on this connection and is released by the destroy; XSync makes the server
// process the destroy before the id is returned.
unsigned long XdndMessenger::missingWindow()
{
    auto* d = static_cast<Display*> (display);
    const auto window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow (d, window);
    XSync (d, False);
    return window;
}

void XdndMessenger::send (Kind kind, unsigned long deliverTo, unsigned long windowField, unsigned long from, bool typeListOnSource)
{
    auto* d = static_cast<Display*> (display);

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.display = d;
    // Kept apart from deliverTo, so a message can name a different window than the one receiving
    // it.
    event.xclient.window = windowField;
    event.xclient.format = 32;
    // Every XDND message carries the source window in data.l[0].
    event.xclient.data.l[0] = (long) from;

    switch (kind)
    {
        case Kind::enter:
            event.xclient.message_type = enter;
            // Protocol version 3 in the top byte; bit 0 tells the target to read XdndTypeList from
            // the source instead of using only data.l[2..4].
            event.xclient.data.l[1] = (3L << 24) | (typeListOnSource ? 1 : 0); // the version JUCE announces
            event.xclient.data.l[2] = (long) uriList;
            break;
        case Kind::position:
            event.xclient.message_type = position;
            // Root coordinates packed as x << 16 | y.
            event.xclient.data.l[2] = (100L << 16) | 100L;
            event.xclient.data.l[3] = CurrentTime;
            event.xclient.data.l[4] = (long) actionCopy;
            break;
        case Kind::leave:
            event.xclient.message_type = leave;
            break;
        case Kind::drop:
            event.xclient.message_type = drop;
            event.xclient.data.l[2] = CurrentTime;
            break;
    }

    // With an empty mask and no propagation, the server delivers the event to the client that
    // created deliverTo.
    XSendEvent (d, deliverTo, False, NoEventMask, &event);
}

void XdndMessenger::flush()
{
    XSync (static_cast<Display*> (display), False);
}

bool XdndMessenger::dragAndAwaitStatus (unsigned long deliverTo, unsigned long windowField, const std::function<void()>& pump, int timeoutMs)
{
    auto* d = static_cast<Display*> (display);
    send (Kind::enter, deliverTo, windowField, source);
    send (Kind::position, deliverTo, windowField, source);
    flush();

    // The deadline is checked only between pump calls, so one slow pump can run past it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    auto answered = false;

    while (! answered && std::chrono::steady_clock::now() < deadline)
    {
        // Lets the target's message loop run, so it can answer on its own connection.
        pump();

        // Drains every queued event; statuses that name another window are recorded in named but
        // do not end the wait.
        while (! answered && XPending (d) > 0)
        {
            XEvent event;
            XNextEvent (d, &event);

            if (event.type == ClientMessage && event.xclient.message_type == status)
            {
                named.push_back ((unsigned long) event.xclient.data.l[0]);
                answered = named.back() == windowField;
            }
        }
    }

    // Sent whether or not a status came, so the target is never left in a drag.
    send (Kind::leave, deliverTo, windowField, source);
    flush();
    return answered;
}
