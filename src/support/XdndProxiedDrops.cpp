#include "support/XdndProxiedDrops.h"

#include "support/X11ClientMessageHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <map>
#include <mutex>
#include <vector>

namespace
{
    using X11ClientMessageHooks::Message;

    /** The atoms the filters compare with; written before the filters are in force. */
    struct XdndAtoms
    {
        unsigned long enter = 0, position = 0, leave = 0, drop = 0, status = 0, finished = 0, proxy = 0, nudge = 0;
    };

    XdndAtoms atoms;

    /** A drag that reaches one of our windows through a proxy: the window it goes to, and the
        host's window the source believes it talks to. */
    struct Route
    {
        unsigned long proxy = 0, original = 0;
    };

    std::mutex lock;
    std::vector<Message> taken;              // proxied messages not yet handed back, oldest first
    std::map<unsigned long, Route> routes;   // by source window
    unsigned long finishPending = 0;         // the proxy of a forwarded drop JUCE has not finished yet
    juce::AsyncUpdater* handBack = nullptr;  // the live forwarding, told when a message was taken

    bool isTargetMessage (unsigned long type)
    {
        return type == atoms.enter || type == atoms.position || type == atoms.leave || type == atoms.drop;
    }

    /** Incoming: a message for a target whose window field names a window not of this module
        reached us through a proxy. It is taken off JUCE's path (JUCE would drop it) and handed
        back, in order, from the message thread. */
    void takeProxiedMessage (Message& message)
    {
        if (! isTargetMessage (message.type) || X11ClientMessageHooks::isOwnWindow (message.window))
            return;

        const std::lock_guard<std::mutex> held (lock);

        if (handBack == nullptr)
            return;

        taken.push_back (message);
        message.window = 0; // JUCE ignores a message about no window
        handBack->triggerAsyncUpdate();
    }

    /** Outgoing: a target's answer names the window the source sent its messages to. */
    void answerAsTheOriginalTarget (Message& message)
    {
        if (message.type != atoms.status && message.type != atoms.finished)
            return;

        const std::lock_guard<std::mutex> held (lock);

        if (const auto route = routes.find (message.window); route != routes.end() && (unsigned long) message.data[0] == route->second.proxy)
        {
            if (message.type == atoms.finished && finishPending == route->second.proxy)
                finishPending = 0;

            message.data[0] = (long) route->second.original;
        }
    }

    bool isPeerWindow (unsigned long window)
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() == window)
                return true;

        return false;
    }

    /** The window a host's window names as its XDND proxy; 0 for none. */
    unsigned long proxyOf (Display* display, unsigned long window)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        unsigned long proxy = 0;

        if (XGetWindowProperty (display, (Window) window, (Atom) atoms.proxy, 0, 1, False, XA_WINDOW, &type, &format, &items, &remaining, &data) == Success
            && data != nullptr)
        {
            if (type == XA_WINDOW && format == 32 && items == 1)
                proxy = (unsigned long) *reinterpret_cast<Window*> (data);

            XFree (data);
        }

        return proxy;
    }
} // namespace

//==============================================================================
struct XdndProxiedDrops::Forwarding : private juce::AsyncUpdater,
                                       private juce::Timer
{
    Forwarding()
    {
        atoms.enter = X11ClientMessageHooks::atom ("XdndEnter");
        atoms.position = X11ClientMessageHooks::atom ("XdndPosition");
        atoms.leave = X11ClientMessageHooks::atom ("XdndLeave");
        atoms.drop = X11ClientMessageHooks::atom ("XdndDrop");
        atoms.status = X11ClientMessageHooks::atom ("XdndStatus");
        atoms.finished = X11ClientMessageHooks::atom ("XdndFinished");
        atoms.proxy = X11ClientMessageHooks::atom ("XdndProxy");
        atoms.nudge = X11ClientMessageHooks::atom ("CUEWRIGHT_NUDGE");

        {
            const std::lock_guard<std::mutex> held (lock);
            handBack = this;
        }

        hooks = std::make_unique<X11ClientMessageHooks::Scope> (takeProxiedMessage, answerAsTheOriginalTarget);
    }

    ~Forwarding() override
    {
        stopTimer();
        hooks.reset();
        cancelPendingUpdate();

        const std::lock_guard<std::mutex> held (lock);
        handBack = nullptr;
        taken.clear();
        routes.clear();
        finishPending = 0;

        if (queries != nullptr)
            XCloseDisplay (queries);
    }

    void handleAsyncUpdate() override
    {
        std::vector<Message> messages;

        {
            const std::lock_guard<std::mutex> held (lock);
            messages.swap (taken);
        }

        auto* display = static_cast<Display*> (hooks->display());

        if (display == nullptr)
            return;

        // The host's property is read on a connection of our own: a reply awaited on JUCE's
        // connection would pull the events that arrive meanwhile into Xlib's queue, where JUCE,
        // which reads only when its connection has something new, would leave them lying.
        if (queries == nullptr)
            queries = XOpenDisplay (DisplayString (display));

        if (queries == nullptr)
            return;

        for (const auto& message : messages)
        {
            // Only a window of this module that the host's window names as its proxy; anything
            // else stays dropped, as before.
            const auto proxy = proxyOf (queries, message.window);

            if (proxy == 0 || ! X11ClientMessageHooks::isOwnWindow (proxy) || ! isPeerWindow (proxy))
                continue;

            {
                const std::lock_guard<std::mutex> held (lock);
                routes[(unsigned long) message.data[0]] = { proxy, message.window };
            }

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

            XSendEvent (display, (Window) proxy, False, NoEventMask, &event);

            if (message.type == atoms.drop)
            {
                {
                    const std::lock_guard<std::mutex> held (lock);
                    finishPending = proxy;
                }

                nudgesLeft = 60;
                startTimer (50);
            }
        }

        XFlush (display);
    }

    /** JUCE takes a drop's data only when it next reads its connection, and a repaint may have
        pulled the source's answer off the connection into Xlib's queue already, where it waits
        until something new arrives (with a proxied drag nothing may: the pointer is over the
        host's window). Until JUCE has finished the forwarded drop, or for three seconds, a
        message of a type nobody handles is sent to the proxy whenever events wait in the queue,
        so that JUCE reads them. */
    void timerCallback() override
    {
        unsigned long proxy = 0;

        {
            const std::lock_guard<std::mutex> held (lock);
            proxy = finishPending;
        }

        auto* display = static_cast<Display*> (hooks->display());

        if (proxy == 0 || display == nullptr || --nudgesLeft < 0)
        {
            stopTimer();
            return;
        }

        if (XEventsQueued (display, QueuedAlready) == 0)
            return;

        XEvent nudge {};
        nudge.xclient.type = ClientMessage;
        nudge.xclient.display = display;
        nudge.xclient.window = (Window) proxy;
        nudge.xclient.message_type = (Atom) atoms.nudge;
        nudge.xclient.format = 32;
        XSendEvent (display, (Window) proxy, False, NoEventMask, &nudge);
        XFlush (display);
    }

    std::unique_ptr<X11ClientMessageHooks::Scope> hooks;
    Display* queries = nullptr;
    int nudgesLeft = 0;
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
