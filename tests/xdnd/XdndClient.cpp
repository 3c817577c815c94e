/*
 * Helpers shared by the XDND test clients: one process-wide log file that openLog opens and
 * logLine appends to, atom names for log lines, the building and sending of 32-bit XDND client
 * messages, a check for whether a property is present, and a bounded wait on the X connection's
 * socket. openLog must run before logLine, because logLine writes to the file that openLog stored.
 */
#include "XdndClient.h"

#include <sys/select.h>

#include <cstdio>

namespace xdnd
{
namespace
{
FILE* logFile = nullptr;
}

bool openLog (const char* path)
{
    logFile = std::fopen (path, "w");
    return logFile != nullptr;
}

void logLine (const std::string& line)
{
    std::fprintf (logFile, "%s\n", line.c_str());
    std::fflush (logFile);
}

std::string atomName (Display* display, Atom atom)
{
    if (atom == None)
        return "None";

    char* name = XGetAtomName (display, atom);
    // XGetAtomName returns a string that the server library allocated; it is copied here so that
    // it can be released with XFree, and a null result becomes "?".
    std::string result = name != nullptr ? name : "?";

    if (name != nullptr)
        XFree (name);

    return result;
}

void sendXdndMessage (Display* display, Window deliverTo, Window windowField, Window from, Atom type,
                      long l1, long l2, long l3, long l4)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = windowField;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    // XDND puts the sending window in the first long, and the other four longs carry the fields of
    // each message type, which is why format is 32.
    event.xclient.data.l[0] = (long) from;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    // With propagate False and an empty event mask, the event goes to the client that created
    // deliverTo.
    XSendEvent (display, deliverTo, False, NoEventMask, &event);
}

bool hasProperty (Display* display, Window window, Atom property)
{
    int count = 0;
    auto* properties = XListProperties (display, window, &count);
    bool found = false;

    // Scanning goes on after a match; a count of zero or a null list gives false.
    for (int i = 0; i < count; ++i)
        found = found || properties[i] == property;

    if (properties != nullptr)
        XFree (properties);

    return found;
}

void waitForEvents (Display* display)
{
    const auto fd = ConnectionNumber (display);
    fd_set readable;
    FD_ZERO (&readable);
    FD_SET (fd, &readable);
    // 100000 microseconds is 100 ms. The result of select is ignored, because the caller checks
    // XPending afterwards in any case.
    timeval wait{ 0, 100000 };
    select (fd + 1, &readable, nullptr, nullptr, &wait);
}

Atoms::Atoms (Display* d)
    : aware (XInternAtom (d, "XdndAware", False)), enter (XInternAtom (d, "XdndEnter", False)), position (XInternAtom (d, "XdndPosition", False)), status (XInternAtom (d, "XdndStatus", False)), leave (XInternAtom (d, "XdndLeave", False)), drop (XInternAtom (d, "XdndDrop", False)), finished (XInternAtom (d, "XdndFinished", False)), selection (XInternAtom (d, "XdndSelection", False)), actionCopy (XInternAtom (d, "XdndActionCopy", False)), uriList (XInternAtom (d, "text/uri-list", False))
{
}
} // namespace xdnd
