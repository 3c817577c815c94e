#pragma once

#include <memory>

/** Lets a window of this program take a drop that reaches it through a host's XdndProxy.

    A host that embeds the plug-in window (Ardour's LV2 windows) sets XdndProxy on its own window,
    pointing at the plug-in's. A drag source that honours the proxy (GTK: pcmanfm, Thunar,
    Nautilus) sends its XDND messages to the plug-in's window, but with the host's window, the
    original target, in the message's window field, as the protocol says. JUCE 7 looks its window
    up by that field, finds none, and drops every message, so the drop never arrives.

    While an object of this class lives, such a message is taken off JUCE's path and handed back
    to JUCE addressed to the proxy window itself (once the proxy named by the host's window turns
    out to be one of this module's windows), and JUCE's answers to that source (XdndStatus,
    XdndFinished) name the host's window again, as the source expects. Messages addressed to our
    windows directly are not touched.

    The host's window is asked for its proxy once per drag (at its XdndEnter), by a checked request:
    a window id that names no window gives an error back to this code, never to the process's X
    error handler. A message of no drag that came through a proxy of ours costs a look at a short
    list; of a flood, only what JUCE would act on is handed back (the last XdndEnter for a window,
    a drag's latest position). A drag's route ends with its XdndLeave or XdndFinished.

    Message thread only (or with the message manager locked, as a VST3 host on Linux opens the
    window); nothing without an X display.
*/
class XdndProxiedDrops
{
public:
    XdndProxiedDrops();
    ~XdndProxiedDrops();

private:
    struct Forwarding;
    std::shared_ptr<Forwarding> forwarding; // one for every window of this module

    XdndProxiedDrops (const XdndProxiedDrops&) = delete;
    XdndProxiedDrops& operator= (const XdndProxiedDrops&) = delete;
};
