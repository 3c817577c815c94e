#include "support/platform/X11ClientMessageHooks.h"

#include "support/platform/X11RuntimeSymbols.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <mutex>

namespace
{
    using WireToEvent = X11RuntimeSymbols::WireToEvent;
    using EventToWire = X11RuntimeSymbols::EventToWire;
    using X11ClientMessageHooks::Filter;
    using X11ClientMessageHooks::Message;

    constexpr size_t maxFilters = 4;

    /** What the hooks need, read inside Xlib under `lock`; written on the message thread. The
        previous conversions are never null while hooks are on (Xlib's own when the slot was empty). */
    struct Hooks
    {
        Display* display = nullptr;
        WireToEvent previousRead = nullptr;
        EventToWire previousSend = nullptr;
        XID resourceBase = 0, resourceMask = 0;
        std::array<Filter, maxFilters> incoming {}, outgoing {};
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

        for (int i = 0; i < 5; ++i)
            message.data[i] = event.data.l[i];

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
            const std::lock_guard<std::mutex> held (lock);
            previous = hooks.previousRead;
            filters = hooks.incoming;
        }

        if (previous == nullptr) // the hooks went while Xlib was on its way here
            previous = X11RuntimeSymbols::get()->defaultWireToEvent;

        const auto converted = previous (display, event, wire);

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

        if (previous == nullptr) // the hooks went while Xlib was on its way here
            previous = X11RuntimeSymbols::get()->defaultEventToWire;

        if (event->type != ClientMessage || event->xclient.format != 32)
            return previous (display, event, wire);

        // The caller's event stays as it was; only what goes out changes.
        auto copy = *event;
        applyFilters (filters, copy.xclient);
        return previous (display, &copy, wire);
    }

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
        const auto* x11 = X11RuntimeSymbols::get();

        if (display == nullptr || x11 == nullptr)
            return;

        // Always the connection's lock first, then ours: the order in which Xlib calls the hooks.
        const juce::XWindowSystemUtilities::ScopedXLock displayLock;
        const std::lock_guard<std::mutex> held (lock);

        if (hooks.scopes > 0 && hooks.display != display)
            return; // JUCE replaced its connection while hooks were on the old one: leave both alone

        if (hooks.scopes == 0)
        {
            // Every id this connection makes lies in the range the server gave it.
            const auto* setup = x11->getSetup (x11->xcbConnection (display));
            hooks.display = display;
            hooks.resourceBase = setup->resource_id_base;
            hooks.resourceMask = setup->resource_id_mask;
            // A slot that was empty holds Xlib's own conversion from now on: an empty one would
            // make Xlib refuse every later client message (its "unknown event" handler is there).
            hooks.previousRead = x11->setWireToEvent (display, ClientMessage, readHook);
            hooks.previousSend = x11->setEventToWire (display, ClientMessage, sendHook);

            if (hooks.previousRead == nullptr)
                hooks.previousRead = x11->defaultWireToEvent;

            if (hooks.previousSend == nullptr)
                hooks.previousSend = x11->defaultEventToWire;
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

        auto* display = juceDisplay();
        const auto* x11 = X11RuntimeSymbols::get(); // found when the scope was made
        const juce::XWindowSystemUtilities::ScopedXLock displayLock; // none once JUCE's connection is gone
        const std::lock_guard<std::mutex> held (lock);
        removeFilter (hooks.incoming, incomingFilter);
        removeFilter (hooks.outgoing, outgoingFilter);

        if (--hooks.scopes > 0)
            return;

        // Put the previous conversions back, unless JUCE's connection is already gone.
        if (hooks.display == display)
        {
            x11->setWireToEvent (hooks.display, ClientMessage, hooks.previousRead);
            x11->setEventToWire (hooks.display, ClientMessage, hooks.previousSend);
        }

        hooks = {};
    }

    void* Scope::display() const noexcept
    {
        return active ? hooks.display : nullptr;
    }

    bool isOwnWindow (unsigned long window)
    {
        const std::lock_guard<std::mutex> held (lock);
        return hooks.display != nullptr && window != 0 && (window & ~hooks.resourceMask) == hooks.resourceBase;
    }
} // namespace X11ClientMessageHooks
