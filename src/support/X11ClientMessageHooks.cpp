/*
 * While at least one Scope lives, replaces Xlib's ClientMessage wire conversions on JUCE's
 * connection so that filters can rewrite 32-bit client messages as they are read or sent. All
 * scopes share one Hooks record guarded by `lock`. The first scope saves the previous conversions
 * and installs readHook and sendHook; every scope adds its filters to fixed slots; the last one
 * restores the saved conversions. The hooks copy what they need under the lock and call out
 * without it. isOwnWindow checks a window id against the connection's resource-id range.
 */
#include "support/X11ClientMessageHooks.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlibint.h>

#include <array>
#include <mutex>

namespace
{
    using WireToEvent = Bool (*) (Display*, XEvent*, xEvent*);
    using EventToWire = Status (*) (Display*, XEvent*, xEvent*);
    using X11ClientMessageHooks::Filter;
    using X11ClientMessageHooks::Message;

    // Per direction; a fifth filter asserts and is not installed.
    constexpr size_t maxFilters = 4;

    /** What the hooks need, read inside Xlib under `lock`; written on the message thread. */
    struct Hooks
    {
        Display* display = nullptr;
        WireToEvent previousRead = nullptr;
        EventToWire previousSend = nullptr;
        // Copied when the hooks go in, so isOwnWindow never reads the Display itself.
        XID resourceBase = 0, resourceMask = 0;
        std::array<Filter, maxFilters> incoming {}, outgoing {};
        // Live active scopes: the hooks are installed on 0 to 1 and restored on 1 to 0.
        int scopes = 0;
    };

    std::mutex lock;
    Hooks hooks;

    /** JUCE's connection; `open` makes JUCE connect when it has not yet (a window about to be
        shown needs the connection anyway). */
    Display* juceDisplay (bool open = false)
    {
        if (auto* windowSystem = open ? juce::XWindowSystem::getInstance() : juce::XWindowSystem::getInstanceWithoutCreating())
            return windowSystem->getDisplay();

        return nullptr;
    }

    void applyFilters (const std::array<Filter, maxFilters>& filters, XClientMessageEvent& event)
    {
        Message message;
        message.window = event.window;
        message.type = event.message_type;

        // A format-32 client message carries exactly five longs.
        for (int i = 0; i < 5; ++i)
            message.data[i] = event.data.l[i];

        // Filters run in slot order, each one seeing what the earlier ones changed.
        for (auto* filter : filters)
            if (filter != nullptr)
                filter (message);

        event.window = message.window;
        event.message_type = message.type;

        for (int i = 0; i < 5; ++i)
            event.data.l[i] = message.data[i];
    }

    Bool readHook (Display* display, XEvent* event, xEvent* wire)
    {
        WireToEvent previous = nullptr;
        std::array<Filter, maxFilters> filters {};

        {
            // The lock is released before any filter runs: a filter that calls isOwnWindow takes
            // `lock` again, and std::mutex is not recursive.
            const std::lock_guard<std::mutex> held (lock);
            previous = hooks.previousRead;
            filters = hooks.incoming;
        }

        // No saved conversion means the slot was empty, so Xlib's default is used.
        if (previous == nullptr)
            previous = _XWireToEvent;

        const auto converted = previous (display, event, wire);

        // Only events that converted and are format 32 are filtered; other formats do not hold
        // their data as longs.
        if (converted && event->type == ClientMessage && event->xclient.format == 32)
            applyFilters (filters, event->xclient);

        return converted;
    }

    Status sendHook (Display* display, XEvent* event, xEvent* wire)
    {
        EventToWire previous = nullptr;
        std::array<Filter, maxFilters> filters {};

        {
            const std::lock_guard<std::mutex> held (lock);
            previous = hooks.previousSend;
            filters = hooks.outgoing;
        }

        if (previous == nullptr)
            previous = _XEventToWire;

        if (event->type != ClientMessage || event->xclient.format != 32)
            return previous (display, event, wire);

        // The caller's event stays as it was; only what goes out changes.
        auto copy = *event;
        applyFilters (filters, copy.xclient);
        return previous (display, &copy, wire);
    }

    // The filter goes into the first empty slot; the same filter added twice takes two slots, and
    // each removeFilter clears one of them.
    void addFilter (std::array<Filter, maxFilters>& filters, Filter filter)
    {
        if (filter == nullptr)
            return;

        for (auto& slot : filters)
        {
            if (slot == nullptr)
            {
                slot = filter;
                return;
            }
        }

        jassertfalse; // more filters than slots
    }

    void removeFilter (std::array<Filter, maxFilters>& filters, Filter filter)
    {
        if (filter == nullptr)
            return;

        for (auto& slot : filters)
        {
            if (slot == filter)
            {
                slot = nullptr;
                return;
            }
        }
    }
} // namespace

namespace X11ClientMessageHooks
{
    Scope::Scope (Filter incoming, Filter outgoing)
        : incomingFilter (incoming), outgoingFilter (outgoing)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

        auto* display = juceDisplay (true);

        if (display == nullptr)
            return;

        // Always the connection's lock first, then ours: the order in which Xlib calls the hooks.
        XLockDisplay (display);
        const std::lock_guard<std::mutex> held (lock);
        const juce::ScopeGuard unlockDisplay { [display]
                                               { XUnlockDisplay (display); } };

        // Returns before `active` is set, so this scope's destructor does nothing.
        if (hooks.scopes > 0 && hooks.display != display)
            return; // JUCE replaced its connection while hooks were on the old one: leave both alone

        if (hooks.scopes == 0)
        {
            hooks.display = display;
            hooks.resourceBase = display->resource_base;
            hooks.resourceMask = display->resource_mask;
            // XESetWireToEvent and XESetEventToWire return the functions they replace; these are
            // what the hooks chain to.
            hooks.previousRead = XESetWireToEvent (display, ClientMessage, readHook);
            hooks.previousSend = XESetEventToWire (display, ClientMessage, sendHook);
        }

        ++hooks.scopes;
        addFilter (hooks.incoming, incomingFilter);
        addFilter (hooks.outgoing, outgoingFilter);
        active = true;
    }

    Scope::~Scope()
    {
        if (! active)
            return;

        // No connection is opened here; if JUCE's has gone, `display` is null and the restore
        // below is skipped.
        auto* display = juceDisplay();

        if (display != nullptr)
            XLockDisplay (display);

        const juce::ScopeGuard unlockDisplay { [display]
                                               {
                                                   if (display != nullptr)
                                                       XUnlockDisplay (display);
                                               } };
        const std::lock_guard<std::mutex> held (lock);
        removeFilter (hooks.incoming, incomingFilter);
        removeFilter (hooks.outgoing, outgoingFilter);

        // Other scopes are still alive, so the hooks stay installed.
        if (--hooks.scopes > 0)
            return;

        // Put Xlib's own conversions back, unless JUCE's connection is already gone. A slot
        // that was empty gets Xlib's default: an empty one would make Xlib refuse every later
        // client message (it puts its "unknown event" handler there).
        if (hooks.display == display)
        {
            XESetWireToEvent (hooks.display, ClientMessage, hooks.previousRead != nullptr ? hooks.previousRead : _XWireToEvent);
            XESetEventToWire (hooks.display, ClientMessage, hooks.previousSend != nullptr ? hooks.previousSend : _XEventToWire);
        }

        // Clearing the display makes isOwnWindow false and lets the next scope install the hooks
        // afresh.
        hooks = {};
    }

    void* Scope::display() const noexcept
    {
        // An inactive scope reports no display, even while other scopes keep the hooks installed.
        return active ? hooks.display : nullptr;
    }

    bool isOwnWindow (unsigned long window)
    {
        const std::lock_guard<std::mutex> held (lock);
        // Example: with mask 0x1fffff and base 0x4200000, window 0x4200012 masks to the base, so
        // it is ours; window 0 never is.
        return hooks.display != nullptr && window != 0 && (window & ~hooks.resourceMask) == hooks.resourceBase;
    }

    unsigned long atom (const char* name)
    {
        auto* display = juceDisplay (true);
        // False for only_if_exists makes the server create the atom if it does not exist; with no
        // connection the result is 0.
        return display != nullptr ? (unsigned long) XInternAtom (display, name, False) : 0;
    }
} // namespace X11ClientMessageHooks
