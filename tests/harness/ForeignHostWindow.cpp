/*
 * Opens its own Xlib connection and creates a mapped, override-redirect window on it that
 * advertises XDND. The destructor destroys the window and closes the connection. When no display
 * opens, display stays null, and setXdndProxy needs an open one.
 */
#include "harness/ForeignHostWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

ForeignHostWindow::ForeignHostWindow (int x, int y, int width, int height)
{
    auto* d = XOpenDisplay (nullptr);
    display = d;

    if (d == nullptr)
        return;

    XSetWindowAttributes attributes {};
    // Override-redirect keeps a window manager from moving or decorating the window, so it appears
    // exactly at x and y.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel (d, DefaultScreen (d));
    window = XCreateWindow (d, DefaultRootWindow (d), x, y, (unsigned int) width, (unsigned int) height, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);

    const long version = 5;
    // Format-32 property data is passed to Xlib as long-sized items, hence the long version here
    // and the Window value in setXdndProxy.
    XChangeProperty (d, window, XInternAtom (d, "XdndAware", False), XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&version), 1);
    XMapRaised (d, window);
    // XSync makes the window exist on the server before the constructor returns.
    XSync (d, False);
}

ForeignHostWindow::~ForeignHostWindow()
{
    if (auto* d = static_cast<Display*> (display))
    {
        XDestroyWindow (d, window);
        XCloseDisplay (d);
    }
}

void ForeignHostWindow::setXdndProxy (unsigned long proxy)
{
    auto* d = static_cast<Display*> (display);
    const auto value = (Window) proxy;
    XChangeProperty (d, window, XInternAtom (d, "XdndProxy", False), XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&value), 1);
    XSync (d, False);
}
