// A minimal XDND drop target, independent of JUCE, for the drag-out test: a plain X client with one
// window that accepts a drop of "text/uri-list" and writes what it receives to a log file.
//
//     cuewright-xdnd-drop-target <log file> <x> <y> <width> <height> [timeout seconds] [--move-into <folder>]
//
// By default it answers as a DAW that imports a file does: it takes the drop by copy. With
// --move-into it answers as a file manager (pcmanfm, Thunar) answers a plain drag from another
// program when the file lies on the same disk: by move, and after the drop it moves the dropped
// file into the folder, as the file manager would.
//
// Log lines, each written and flushed as it happens:
//     ready <window id>          the window is mapped and announces XDND version 5
//     enter <version> <types>    a source entered (types as atom names)
//     position <x> <y> <action>  a position message (root coordinates), answered with a status
//     drop                       the drop message; the selection is asked for as text/uri-list
//     data <text>                the selection's content, CR LF separated lines kept as they are
//     moved <path>               the dropped file now lies at path (--move-into only)
//     move-failed                the dropped file could not be moved
//     finished                   XdndFinished was sent to the source
// It exits 0 after a drop delivered data, 1 on bad arguments or no display, 2 when nothing was
// dropped before the timeout (default 30 s).

#include "XdndClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace
{
using xdnd::atomName;
using xdnd::logLine;

int hexValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';

    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;

    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;

    return -1;
}

/** The local path of the first "file://" URI in a text/uri-list; empty when there is none. */
std::string firstLocalPath (const std::string& uriList)
{
    const auto end = uriList.find_first_of ("\r\n");
    const auto uri = uriList.substr (0, end);
    const std::string prefix = "file://";

    if (uri.compare (0, prefix.size(), prefix) != 0)
        return {};

    std::string path;

    for (size_t i = prefix.size(); i < uri.size(); ++i)
    {
        if (uri[i] == '%' && i + 2 < uri.size() && hexValue (uri[i + 1]) >= 0 && hexValue (uri[i + 2]) >= 0)
        {
            path += (char) (hexValue (uri[i + 1]) * 16 + hexValue (uri[i + 2]));
            i += 2;
        }
        else
        {
            path += uri[i];
        }
    }

    return path;
}

void sendToSource (Display* display, Window source, Window self, Atom type, long l1, long l2, long l3, long l4)
{
    xdnd::sendXdndMessage (display, source, source, self, type, l1, l2, l3, l4);
    XSync (display, False); // the source has the message before this program logs having sent it
}

std::string readProperty (Display* display, Window window, Atom property)
{
    std::string text;
    long offset = 0;

    for (;;)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, bytesLeft = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (display, window, property, offset, 65536, False, AnyPropertyType, &type, &format, &items, &bytesLeft, &data) != Success)
            break;

        if (data != nullptr)
        {
            text.append (reinterpret_cast<const char*> (data), items * (size_t) (format / 8));
            XFree (data);
        }

        offset += (long) (items * (size_t) (format / 8)) / 4;

        if (bytesLeft == 0 || items == 0)
            break;
    }

    XDeleteProperty (display, window, property);
    return text;
}

std::string escapeLineEnds (const std::string& text)
{
    std::string escaped;

    for (const auto c : text)
    {
        if (c == '\r')
            escaped += "\\r";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }

    return escaped;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 6)
    {
        std::fprintf (stderr, "usage: %s <log file> <x> <y> <width> <height> [timeout seconds]\n", argv[0]);
        return 1;
    }

    if (! xdnd::openLog (argv[1]))
        return 1;

    const int x = std::atoi (argv[2]), y = std::atoi (argv[3]);
    const auto width = (unsigned int) std::atoi (argv[4]), height = (unsigned int) std::atoi (argv[5]);
    auto timeoutSeconds = 30;
    std::string moveInto;

    for (int i = 6; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--move-into") == 0 && i + 1 < argc)
            moveInto = argv[++i];
        else
            timeoutSeconds = std::atoi (argv[i]);
    }

    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        logLine ("error no display");
        return 1;
    }

    const xdnd::Atoms atoms (display);
    const auto droppedProperty = XInternAtom (display, "CUEWRIGHT_DROPPED", False);
    const auto actionMove = XInternAtom (display, "XdndActionMove", False);
    const auto answeredAction = moveInto.empty() ? atoms.actionCopy : actionMove;
    const auto screen = DefaultScreen (display);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True; // placed exactly where asked, with or without a window manager
    attributes.background_pixel = WhitePixel (display, screen);
    attributes.event_mask = StructureNotifyMask | PropertyChangeMask;

    const auto window = XCreateWindow (display, RootWindow (display, screen), x, y, width, height, 0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);

    const long version = 5;
    XChangeProperty (display, window, atoms.aware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&version), 1);
    XMapRaised (display, window);

    for (XEvent event;;)
    {
        XNextEvent (display, &event);

        if (event.type == MapNotify && event.xmap.window == window)
            break;
    }

    XSync (display, False);
    logLine ("ready " + std::to_string ((unsigned long) window));

    const auto deadline = std::time (nullptr) + timeoutSeconds;
    Window source = None;
    bool accepted = false;

    while (std::time (nullptr) < deadline)
    {
        if (XPending (display) == 0)
        {
            xdnd::waitForEvents (display);
            continue;
        }

        XEvent event;
        XNextEvent (display, &event);

        if (event.type == ClientMessage)
        {
            const auto& message = event.xclient;

            if (message.message_type == atoms.enter)
            {
                source = (Window) message.data.l[0];
                std::string types;

                for (int i = 2; i < 5; ++i)
                    if ((Atom) message.data.l[i] != None)
                        types += " " + atomName (display, (Atom) message.data.l[i]);

                accepted = types.find ("text/uri-list") != std::string::npos;
                logLine ("enter " + std::to_string ((unsigned long) message.data.l[1] >> 24) + types);
            }
            else if (message.message_type == atoms.position)
            {
                source = (Window) message.data.l[0];
                const auto rootX = (message.data.l[2] >> 16) & 0xffff, rootY = message.data.l[2] & 0xffff;

                // Accept (bit 0) and ask for a position message with every move (bit 1).
                sendToSource (display, source, window, atoms.status, accepted ? 3 : 2, 0, 0, accepted ? (long) answeredAction : None);
                logLine ("position " + std::to_string (rootX) + " " + std::to_string (rootY) + " "
                         + atomName (display, (Atom) message.data.l[4]));
            }
            else if (message.message_type == atoms.leave)
            {
                logLine ("leave");
            }
            else if (message.message_type == atoms.drop)
            {
                source = (Window) message.data.l[0];
                logLine ("drop");
                XConvertSelection (display, atoms.selection, atoms.uriList, droppedProperty, window, (Time) message.data.l[2]);
                XFlush (display);
            }
        }
        else if (event.type == SelectionNotify && event.xselection.requestor == window)
        {
            if (event.xselection.property == None)
            {
                logLine ("data-refused");
                sendToSource (display, source, window, atoms.finished, 0, 0, 0, 0);
                continue;
            }

            const auto data = readProperty (display, window, event.xselection.property);
            logLine ("data " + escapeLineEnds (data));

            if (! moveInto.empty())
            {
                const auto from = firstLocalPath (data);
                const auto slash = from.find_last_of ('/');
                const auto to = moveInto + "/" + (slash == std::string::npos ? from : from.substr (slash + 1));

                if (! from.empty() && std::rename (from.c_str(), to.c_str()) == 0)
                    logLine ("moved " + to);
                else
                    logLine ("move-failed");
            }

            sendToSource (display, source, window, atoms.finished, 1, (long) answeredAction, 0, 0);
            logLine ("finished");
            XCloseDisplay (display);
            return 0;
        }
    }

    logLine ("timeout");
    XCloseDisplay (display);
    return 2;
}
