// What the two plain X clients of the drop tests (the drag source and the drop target) share: the
// log they write, atom names for it, the XDND atoms, window properties and waiting for the X
// connection. The hosting tests' screen user looks for XDND targets with it as well.

#pragma once

#include <X11/Xlib.h>

#include <string>

namespace xdnd
{
/** Opens the log file; false when it cannot be written. */
bool openLog (const char* path);

/** Writes one line to the log and flushes it, so a test reads it as soon as it happens. */
void logLine (const std::string& line);

/** An atom's name; "None" for None, "?" when the server knows no name. */
std::string atomName (Display* display, Atom atom);

/** Sends an XDND client message to `deliverTo`: `windowField` in its window field (the target, or
    the window the source addressed through a proxy), `from` in data.l[0], then l1 to l4. The caller
    flushes or syncs as it needs. */
void sendXdndMessage (Display* display, Window deliverTo, Window windowField, Window from, Atom type,
                      long l1, long l2, long l3, long l4);

/** Whether the window has the property (of any type). */
bool hasProperty (Display* display, Window window, Atom property);

/** Waits up to 100 ms for the X connection to have something to read. */
void waitForEvents (Display* display);

struct Atoms
{
    explicit Atoms (Display* d);

    Atom aware, enter, position, status, leave, drop, finished, selection, actionCopy, uriList;
};
} // namespace xdnd
