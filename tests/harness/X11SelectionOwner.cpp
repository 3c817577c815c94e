/*
 * Plays a separate X client that owns a selection and answers requests for it from a background
 * thread. The constructor opens its own connection, makes a 1x1 window, interns the selection and
 * type atoms, claims the selection and only then starts serve(). The destructor sets stop, joins
 * the thread, and only afterwards destroys the window and closes the connection, so the thread
 * never uses a closed display. serve() answers TARGETS with the offered atoms and the type with
 * the whole text, or by the INCR exchange when the text is longer than the piece size. The
 * Transfers of an INCR exchange are driven by PropertyNotify deletions, and the counters and flags
 * are atomics read by the test thread.
 */
#include "harness/X11SelectionOwner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <vector>

namespace
{
    /** A selection answered in pieces: the requestor's property and how far the text has gone. */
    struct Transfer
    {
        // The window the requestor named; a PropertyNotify advances this transfer only when its
        // window matches.
        Window requestor;
        // The property the pieces are written to, matched against the deleted property's atom.
        Atom property;
        // Bytes of text already written; the next piece starts here.
        size_t sent;
    };
} // namespace

X11SelectionOwner::X11SelectionOwner (const char* selection, std::string bytes, const char* type, size_t pieceSize)
    : text (std::move (bytes)), piece (pieceSize)
{
    // Without a display the object stays inert: display stays null, owning stays false and no
    // thread starts, so the destructor does nothing.
    auto* d = XOpenDisplay (nullptr);

    if (d == nullptr)
        return;

    display = d;
    window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, 1, 1, 0, 0, 0);
    selectionAtom = XInternAtom (d, selection, False);
    typeAtom = XInternAtom (d, type, False);

    XSetSelectionOwner (d, selectionAtom, window, CurrentTime);
    // owns() reports what the server recorded, read back with a round trip, rather than assuming
    // the claim succeeded.
    owning = XGetSelectionOwner (d, selectionAtom) == window;
    XSync (d, False);

    // Started last, so serve() sees every field already set.
    thread = std::thread ([this] { serve(); });
}

X11SelectionOwner::~X11SelectionOwner()
{
    // serve() waits at most 5 ms per poll, so it sees the flag soon and join() returns.
    stop = true;

    if (thread.joinable())
        thread.join();

    if (auto* d = static_cast<Display*> (display))
    {
        XDestroyWindow (d, window);
        XCloseDisplay (d);
    }
}

void X11SelectionOwner::serve()
{
    auto* d = static_cast<Display*> (display);
    const auto targets = XInternAtom (d, "TARGETS", False);
    const auto incremental = XInternAtom (d, "INCR", False);
    std::vector<Transfer> transfers;

    const auto sendPiece = [&] (Transfer& transfer)
    {
        // The last piece is short and the next one is empty: 10 bytes with piece 4 send 4, 4, 2,
        // then 0, and that empty piece ends the INCR exchange.
        const auto size = std::min (piece, text.size() - transfer.sent);
        XChangeProperty (d, transfer.requestor, transfer.property, typeAtom, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (text.data() + transfer.sent), (int) size);
        transfer.sent += size;
        return size;
    };

    while (! stop.load())
    {
        // XPending reads whatever has arrived; with nothing queued the thread sleeps on the socket
        // for up to 5 ms instead of spinning.
        if (XPending (d) == 0)
        {
            pollfd descriptor { ConnectionNumber (d), POLLIN, 0 };
            ::poll (&descriptor, 1, 5);
            continue;
        }

        XEvent event {};
        XNextEvent (d, &event);

        // In silent mode the request is only counted and no SelectionNotify is sent, so the
        // requestor must give up by its own timeout.
        if (event.type == SelectionRequest && silent.load())
        {
            ++received;
        }
        else if (event.type == SelectionRequest)
        {
            ++received;
            const auto& request = event.xselectionrequest;
            XSelectionEvent reply {};
            reply.type = SelectionNotify;
            reply.display = d;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            // A requestor may pass property None; the target atom then names the property, as the
            // ICCCM allows.
            reply.property = request.property != None ? request.property : request.target;

            if (request.selection != selectionAtom)
            {
                reply.property = None;
            }
            else if (request.target == targets)
            {
                // Only TARGETS and the one type are offered; any other target falls to the refusal
                // below.
                const Atom offered[] { targets, typeAtom };
                XChangeProperty (d, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                                 reinterpret_cast<const unsigned char*> (offered), 2);
            }
            else if (request.target == typeAtom && (piece == 0 || text.size() <= piece))
            {
                // Sent at once when pieces are off (piece 0) or the text fits in one piece.
                XChangeProperty (d, request.requestor, reply.property, typeAtom, 8, PropModeReplace,
                                 reinterpret_cast<const unsigned char*> (text.data()), (int) text.size());
                // Counts replies to a request for the text; an INCR exchange counts once, at its
                // start.
                ++answers;
            }
            else if (request.target == typeAtom)
            {
                // INCR: announce the size, then send a piece each time the requestor deletes the
                // property, and an empty piece at the end.
                XSelectInput (d, request.requestor, PropertyChangeMask);
                // The INCR property holds the total size as one 32-bit item; Xlib takes format-32
                // data as an array of long.
                const long size = (long) text.size();
                XChangeProperty (d, request.requestor, reply.property, incremental, 32, PropModeReplace,
                                 reinterpret_cast<const unsigned char*> (&size), 1);
                // No piece is sent yet: the first goes out when the requestor deletes this INCR
                // property.
                transfers.push_back ({ request.requestor, reply.property, 0 });
                ++answers;
            }
            else
            {
                reply.property = None;
            }

            // Every branch, including the refusals, ends in a SelectionNotify, so the requestor is
            // never left waiting.
            XSendEvent (d, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*> (&reply));
            XFlush (d);
        }
        else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
        {
            for (auto it = transfers.begin(); it != transfers.end(); ++it)
            {
                if (it->requestor != event.xproperty.window || it->property != event.xproperty.atom)
                    continue;

                // After the empty piece the transfer is done and erased; the break that follows
                // keeps the erased iterator from being used.
                if (sendPiece (*it) == 0)
                    transfers.erase (it);

                XFlush (d);
                break;
            }
        }
        else if (event.type == SelectionClear)
        {
            // Another client took the selection; requests that still arrive are answered as
            // before.
            owning = false;
        }
    }
}
