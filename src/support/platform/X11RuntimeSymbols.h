#pragma once

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

/** The few Xlib and XCB entry points this program's own X11 code calls, found at run time in the
    libraries the process already has loaded for JUCE's connection, as JUCE finds its own. The
    plug-in links no X library, so it loads and renders where there is none (a render server);
    there JUCE runs headless and this code is never reached.

    Linux only. Any thread; the lookup is made once, on the first call that finds Xlib loaded.
*/
struct X11RuntimeSymbols
{
    /** Everything below, or null while the process has no Xlib loaded (no display yet, or none at
        all) or the libraries lack an entry point. */
    static const X11RuntimeSymbols* get();

    using WireToEvent = Bool (*) (Display*, XEvent*, xEvent*);
    using EventToWire = Status (*) (Display*, XEvent*, xEvent*);

    // Xlib (libX11.so.6): what JUCE's own bindings (juce::X11Symbols) lack
    WireToEvent (*setWireToEvent) (Display*, int, WireToEvent) = nullptr;
    EventToWire (*setEventToWire) (Display*, int, EventToWire) = nullptr;
    WireToEvent defaultWireToEvent = nullptr; ///< Xlib's own conversion (_XWireToEvent)
    EventToWire defaultEventToWire = nullptr; ///< Xlib's own conversion (_XEventToWire)

    // Xlib's connection through XCB (libX11-xcb.so.1), and XCB (libxcb.so.1): requests whose
    // errors come back with the reply and never reach the process's X error handler.
    xcb_connection_t* (*xcbConnection) (Display*) = nullptr;
    const xcb_setup_t* (*getSetup) (xcb_connection_t*) = nullptr;
    xcb_get_property_cookie_t (*getProperty) (xcb_connection_t*, uint8_t, xcb_window_t, xcb_atom_t, xcb_atom_t, uint32_t, uint32_t) = nullptr;
    xcb_get_property_reply_t* (*getPropertyReply) (xcb_connection_t*, xcb_get_property_cookie_t, xcb_generic_error_t**) = nullptr;
    void* (*getPropertyValue) (const xcb_get_property_reply_t*) = nullptr;
};
