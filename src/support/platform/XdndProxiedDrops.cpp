#include "support/platform/XdndProxiedDrops.h"

#include "support/platform/X11ClientMessageHooks.h"
#include "support/platform/X11RuntimeSymbols.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace
{
    using X11ClientMessageHooks::Message;

    /** JUCE's XDND atoms, and XdndProxy, which JUCE has none for; written before the filters are
        in force. */
    struct XdndAtoms
    {
        unsigned long enter = 0, position = 0, leave = 0, drop = 0, status = 0, finished = 0, proxy = 0;
    };

    XdndAtoms atoms;

    /** A drag that reaches one of our windows through a proxy: the source, the window the
        messages go to, and the host's window the source believes it talks to. One per proxy
        window: a target takes part in one drag at a time. */
    struct Route
    {
        unsigned long source = 0, proxy = 0, original = 0;
    };

    std::mutex lock;
    std::vector<Message> taken;             // proxied messages not yet handed back, oldest first
    std::vector<Route> routes;              // the proxied drags under way
    juce::AsyncUpdater* handBack = nullptr; // the live forwarding, told when a message was taken

    unsigned long sourceOf (const Message& message) { return (unsigned long) message.data[0]; }

    bool isTargetMessage (unsigned long type)
    {
        return type == atoms.enter || type == atoms.position || type == atoms.leave || type == atoms.drop;
    }

    /** Whether a message belongs to a drag already found to come through a proxy, or to one whose
        XdndEnter waits to be looked at. Under `lock`. */
    bool isOfAProxiedDrag (const Message& message)
    {
        const auto source = sourceOf (message);

        if (std::any_of (routes.begin(), routes.end(), [&] (const Route& route)
                         { return route.source == source && route.original == message.window; }))
            return true;

        return std::any_of (taken.begin(), taken.end(), [&] (const Message& earlier)
                            { return earlier.type == atoms.enter && sourceOf (earlier) == source && earlier.window == message.window; });
    }

    /** Incoming: a message for a target whose window field names a window not of this module
        reached us through a proxy (or was sent to us by mistake). It is taken off JUCE's path
        (JUCE would drop it) and handed back, in order, from the message thread, once its
        XdndEnter showed that the named window's proxy is ours. A message of no drag under way,
        and every message to our windows themselves, costs nothing more than this look.

        Only what JUCE would act on is kept: a new XdndEnter for a window ends what waited for
        that window before (JUCE starts over on it too), and a position replaces the waiting
        position of the same drag. */
    void takeProxiedMessage (Message& message)
    {
        if (! isTargetMessage (message.type) || X11ClientMessageHooks::isOwnWindow (message.window))
            return;

        const std::lock_guard<std::mutex> held (lock);

        if (handBack == nullptr)
            return;

        if (message.type == atoms.enter)
        {
            taken.erase (std::remove_if (taken.begin(), taken.end(), [&] (const Message& earlier)
                                         { return earlier.window == message.window; }),
                         taken.end());
        }
        else if (! isOfAProxiedDrag (message))
        {
            return;
        }
        else if (message.type == atoms.position && ! taken.empty() && taken.back().type == atoms.position
                 && sourceOf (taken.back()) == sourceOf (message) && taken.back().window == message.window)
        {
            taken.pop_back();
        }

        taken.push_back (message);
        message.window = 0; // JUCE ignores a message about no window
        handBack->triggerAsyncUpdate();
    }

    /** Outgoing: a target's answer names the window the source sent its messages to; the last
        answer of a drag (XdndFinished) ends its route. */
    void answerAsTheOriginalTarget (Message& message)
    {
        if (message.type != atoms.status && message.type != atoms.finished)
            return;

        const std::lock_guard<std::mutex> held (lock);

        const auto route = std::find_if (routes.begin(), routes.end(), [&] (const Route& r)
                                         { return r.source == message.window && r.proxy == (unsigned long) message.data[0]; });

        if (route == routes.end())
            return;

        message.data[0] = (long) route->original;

        if (message.type == atoms.finished)
            routes.erase (route);
    }

    bool isPeerWindow (unsigned long window)
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() == window)
                return true;

        return false;
    }

    /** The window each window names as its XDND proxy (0 for none), asked for all at once. The
        requests are checked: a window that no longer exists (or never did; its id came in a
        message from another client) gives an error back with the reply, never to the process's
        X error handler. */
    std::map<unsigned long, unsigned long> proxiesOf (const X11RuntimeSymbols& x11, Display* display, const std::vector<unsigned long>& windows)
    {
        auto* connection = x11.xcbConnection (display);
        std::vector<xcb_get_property_cookie_t> cookies;
        cookies.reserve (windows.size());

        for (auto window : windows)
            cookies.push_back (x11.getProperty (connection, 0, (xcb_window_t) window, (xcb_atom_t) atoms.proxy, XCB_ATOM_WINDOW, 0, 1));

        std::map<unsigned long, unsigned long> proxies;

        for (size_t i = 0; i < windows.size(); ++i)
        {
            xcb_generic_error_t* error = nullptr;
            auto* reply = x11.getPropertyReply (connection, cookies[i], &error);
            unsigned long proxy = 0;

            if (reply != nullptr && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && reply->value_len == 1)
                proxy = *static_cast<const uint32_t*> (x11.getPropertyValue (reply));

            proxies[windows[i]] = proxy;
            std::free (reply);
            std::free (error);
        }

        return proxies;
    }
} // namespace

//==============================================================================
struct XdndProxiedDrops::Forwarding : private juce::AsyncUpdater
{
    Forwarding()
    {
        auto* windowSystem = juce::XWindowSystem::getInstance();
        display = windowSystem->getDisplay();
        x11 = X11RuntimeSymbols::get();

        if (display == nullptr || x11 == nullptr)
            return;

        const auto& juceAtoms = windowSystem->getAtoms();
        atoms.enter = juceAtoms.XdndEnter;
        atoms.position = juceAtoms.XdndPosition;
        atoms.leave = juceAtoms.XdndLeave;
        atoms.drop = juceAtoms.XdndDrop;
        atoms.status = juceAtoms.XdndStatus;
        atoms.finished = juceAtoms.XdndFinished;
        atoms.proxy = juce::XWindowSystemUtilities::Atoms::getCreating (display, "XdndProxy");

        {
            const std::lock_guard<std::mutex> held (lock);
            handBack = this;
        }

        hooks = std::make_unique<X11ClientMessageHooks::Scope> (takeProxiedMessage, answerAsTheOriginalTarget);
    }

    ~Forwarding() override
    {
        // No filter may tell this object of a message once its destruction began.
        {
            const std::lock_guard<std::mutex> held (lock);
            handBack = nullptr;
            taken.clear();
            routes.clear();
        }

        hooks.reset();
        cancelPendingUpdate();
    }

    void handleAsyncUpdate() override
    {
        std::vector<Message> messages;

        {
            const std::lock_guard<std::mutex> held (lock);
            messages.swap (taken);
        }

        // The proxy of every window an XdndEnter names, looked up once for all of them.
        std::vector<unsigned long> named;

        for (const auto& message : messages)
            if (message.type == atoms.enter && std::find (named.begin(), named.end(), message.window) == named.end())
                named.push_back (message.window);

        const auto proxies = proxiesOf (*x11, display, named);

        auto* xlib = juce::X11Symbols::getInstance();
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        for (const auto& message : messages)
        {
            const auto proxy = route (message, proxies);

            if (proxy == 0)
                continue; // not a drag to one of our windows: dropped, as JUCE would

            // Back to JUCE through the server, addressed to the proxy window, in the order the
            // source sent them.
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.display = display;
            event.xclient.window = (Window) proxy;
            event.xclient.message_type = (Atom) message.type;
            event.xclient.format = 32;

            for (int i = 0; i < 5; ++i)
                event.xclient.data.l[i] = message.data[i];

            xlib->xSendEvent (display, (Window) proxy, False, NoEventMask, &event);
        }

        xlib->xFlush (display);
    }

    /** The window of ours a proxied message goes to (0 for none), keeping the routes: an
        XdndEnter through a proxy of ours starts the route of its target window (ending the one
        before), an XdndLeave ends it. */
    static unsigned long route (const Message& message, const std::map<unsigned long, unsigned long>& proxies)
    {
        const auto source = sourceOf (message);
        const std::lock_guard<std::mutex> held (lock);

        if (message.type == atoms.enter)
        {
            const auto found = proxies.find (message.window);
            const auto proxy = found != proxies.end() ? found->second : 0;

            routes.erase (std::remove_if (routes.begin(), routes.end(), [&] (const Route& r)
                                          { return r.source == source || (proxy != 0 && r.proxy == proxy); }),
                          routes.end());

            // Only a window of this module that the named window names as its proxy.
            if (proxy == 0 || ! X11ClientMessageHooks::isOwnWindow (proxy) || ! isPeerWindow (proxy))
                return 0;

            routes.push_back ({ source, proxy, message.window });
            return proxy;
        }

        const auto found = std::find_if (routes.begin(), routes.end(), [&] (const Route& r)
                                         { return r.source == source && r.original == message.window; });

        if (found == routes.end())
            return 0;

        const auto proxy = found->proxy;

        if (message.type == atoms.leave)
            routes.erase (found);

        return isPeerWindow (proxy) ? proxy : 0;
    }

    Display* display = nullptr;
    const X11RuntimeSymbols* x11 = nullptr;
    std::unique_ptr<X11ClientMessageHooks::Scope> hooks;
};

XdndProxiedDrops::XdndProxiedDrops()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    static std::weak_ptr<Forwarding> shared;
    forwarding = shared.lock();

    if (forwarding == nullptr)
    {
        forwarding = std::make_shared<Forwarding>();
        shared = forwarding;
    }
}

XdndProxiedDrops::~XdndProxiedDrops() = default;
