#pragma once

/** Filters over the X client messages that JUCE's own connection to the X server reads and sends,
    for mending what JUCE 7's drag and drop gets wrong without a copy of its code: a filter sees
    each message as it is read from the server (before JUCE looks at it) or as it is sent (before
    it goes out) and may change it. They are Xlib's per-connection event conversion hooks, so they
    cover only JUCE's connection of this module.

    A filter runs inside Xlib with the connection locked: it may look at memory and post a message
    (MessageManager), but must never call Xlib. Scopes are made and destroyed on the message thread
    (or with the message manager locked).
    Without an X display (headless) a scope does nothing. Linux only; Xlib's entry points are found
    at run time (X11RuntimeSymbols).
*/
namespace X11ClientMessageHooks
{
    /** A client message with 32-bit data, the only form XDND uses. */
    struct Message
    {
        unsigned long window = 0; ///< the window field (for a message sent: where it goes)
        unsigned long type = 0;   ///< the message type atom
        long data[5] {};
    };

    using Filter = void (*) (Message&);

    /** Keeps one incoming and one outgoing filter (either may be null) in force while it lives;
        the hooks stay on JUCE's connection while any scope lives. */
    class Scope
    {
    public:
        Scope (Filter incoming, Filter outgoing);
        ~Scope();

        /** False without an X display. */
        bool isActive() const noexcept { return active; }

        /** JUCE's Display*, for calls made outside the filters on the message thread. */
        void* display() const noexcept;

    private:
        Filter incomingFilter, outgoingFilter;
        bool active = false;

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };

    /** Whether a window was made on JUCE's connection of this module. Safe inside a filter. */
    bool isOwnWindow (unsigned long window);
} // namespace X11ClientMessageHooks
