// JUCE's X headers and its Xlib bindings come with juce_gui_basics only when asked for before its
// first inclusion.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/platform/X11Requests.h"

#if JUCE_LINUX

#include <algorithm>
#include <optional>

namespace X11Requests
{
namespace
{
    ::Display* juceDisplay()
    {
        // Takes the window system only if JUCE already made it, so asking never opens a
        // connection; headless (no X) gives null, and every call below then does nothing.
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr && windowSystem->isX11Available() ? windowSystem->getDisplay() : nullptr;
    }

    juce::X11Symbols& x() { return *juce::X11Symbols::getInstance(); }

    /** JUCE's connection locked, with the X errors of the requests made meanwhile kept on it: they
        name windows that can be gone at any moment, and the caller reads a failed request from its
        result. */
    struct TrappedRequests
    {
        // Members are built in the order they are declared and destroyed in reverse, so the
        // connection is locked before the trap is set and stays locked until the trap is gone.
        explicit TrappedRequests (::Display* display)
            : trap (display) {}

        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::XWindowSystemUtilities::ScopedXErrorTrap trap;
    };

    /** The parent of a window: the root for a top-level window, nothing when the window is gone. */
    std::optional<WindowId> queryParent (::Display* display, WindowId window)
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        // The block below ends the lock and the trap as soon as the tree request is done, before
        // the result is handed on.
        unsigned int count = 0;

        {
            const TrappedRequests requests (display);

            // XQueryTree answers 0 when the request failed, which here means the window is gone;
            // no children list was handed out then, so there is nothing to free.
            if (x().xQueryTree (display, (::Window) window, &root, &parent, &children, &count) == 0)
                return std::nullopt;

            // Only the parent is wanted, but Xlib allocates the children list, which must be freed
            // with xFree.
            if (children != nullptr)
                x().xFree (children);
        }

        // A top-level window's parent is the root; callers map that to "no parent" or stop their
        // walk on it.
        return (WindowId) parent;
    }
} // namespace

WindowId rootWindow()
{
    // Every entry point first fetches the display and answers "none" without one, so the
    // rootWindow() that other calls compare against is 0 only when X is absent.
    auto* display = juceDisplay();
    return display != nullptr ? (WindowId) x().xDefaultRootWindow (display) : 0;
}

WindowId windowOf (const juce::Component& component)
{
    // getPeer gives the peer of the component's top-level component, so a child component yields
    // the window that holds it.
    if (auto* peer = component.getPeer())
        return (WindowId) peer->getNativeHandle();

    return 0;
}

unsigned long atom (const char* name)
{
    auto* display = juceDisplay();

    if (display == nullptr)
        return 0;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    // False (only_if_exists off) makes the atom when the server has none by that name, so a valid
    // display always yields a non-zero atom.
    const auto result = (unsigned long) x().xInternAtom (display, name, False);
    return result;
}

std::vector<long> longProperty (WindowId window, const char* property)
{
    std::vector<long> items;
    auto* display = juceDisplay();

    if (display == nullptr || window == 0)
        return items;

    const auto name = atom (property);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    {
        const TrappedRequests requests (display);

        // The length is counted in 32-bit units, so at most 1024 items are read; AnyPropertyType
        // takes any type, and the format check below decides instead.
        if (x().xGetWindowProperty (display, (::Window) window, (Atom) name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &remaining, &data)
                == Success
            && data != nullptr)
        {
            if (format == 32)
            {
                // For format 32, Xlib hands each item as a long whatever its size on this
                // platform, so `count` longs are copied, not `count` 32-bit words.
                const auto* values = reinterpret_cast<const long*> (data);
                items.assign (values, values + count);
            }

            // Freed whatever the format, since Xlib allocated the buffer either way.
            x().xFree (data);
        }
    }

    return items;
}

WindowId parentOf (WindowId window)
{
    auto* display = juceDisplay();

    if (display == nullptr || window == 0)
        return 0;

    const auto parent = queryParent (display, window);
    // The root becomes 0: a window W whose parent is the root R gives 0, just as a gone window
    // does.
    return parent.has_value() && *parent != rootWindow() ? *parent : 0;
}

WindowId topLevelOf (WindowId window)
{
    auto* display = juceDisplay();

    if (display == nullptr || window == 0)
        return 0;

    const auto root = rootWindow();

    for (auto current = window;;)
    {
        // The nearest ancestor with WM_STATE wins: for W inside host window H inside frame F under
        // the root, H is returned if it carries WM_STATE.
        if (! longProperty (current, "WM_STATE").empty())
            return current;

        const auto parent = queryParent (display, current);

        if (! parent.has_value())
            return 0;

        // No WM_STATE on the way: with W, then H, then F under the root, the walk returns F, the
        // window just below the root.
        if (*parent == root || *parent == 0)
            return current;

        current = *parent;
    }
}

juce::Rectangle<int> boundsOf (WindowId window)
{
    auto* display = juceDisplay();

    if (display == nullptr || window == 0)
        return {};

    ::Window root = 0;
    int left = 0, top = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    const TrappedRequests requests (display);

    // XGetGeometry answers 0 when it fails; the position it gives is relative to the parent, and
    // the border is left out of the size.
    if (x().xGetGeometry (display, (::Drawable) window, &root, &left, &top, &width, &height, &border, &depth) == 0)
        return {};

    return { left, top, (int) width, (int) height };
}

juce::Point<int> screenPositionOf (WindowId window)
{
    auto* display = juceDisplay();

    if (display == nullptr || window == 0)
        return {};

    int left = 0, top = 0;
    ::Window child = 0;
    const TrappedRequests requests (display);

    // Translates the window's own origin (0, 0) into root coordinates; the child found there is
    // not used.
    if (x().xTranslateCoordinates (display, (::Window) window, x().xDefaultRootWindow (display), 0, 0, &left, &top, &child) == 0)
        return {};

    return { left, top };
}

void sendEvent (WindowId window, void* xEvent)
{
    auto* display = juceDisplay();

    if (display == nullptr || window == 0)
        return;

    const TrappedRequests requests (display);
    // Propagate off with an empty event mask sends the event to the client that made the window;
    // Xlib marks it as sent by a client.
    x().xSendEvent (display, (::Window) window, False, NoEventMask, static_cast<XEvent*> (xEvent));
    // Flushed at once, since no reply follows that would push the request out.
    x().xFlush (display);
}

void resize (WindowId window, juce::Point<int> size)
{
    auto* display = juceDisplay();

    // Zero and negative sizes are dropped before the cast to unsigned, which would turn a negative
    // into a huge size.
    if (display == nullptr || window == 0 || size.x <= 0 || size.y <= 0)
        return;

    const TrappedRequests requests (display);
    x().xResizeWindow (display, (::Window) window, (unsigned int) size.x, (unsigned int) size.y);
    x().xFlush (display);
}

void setSizeHints (WindowId window, juce::Rectangle<int> bounds, juce::Point<int> minimum, juce::Point<int> maximum)
{
    auto* display = juceDisplay();

    if (display == nullptr || window == 0)
        return;

    const TrappedRequests requests (display);

    if (auto* hints = x().xAllocSizeHints())
    {
        // US flags mark the position and size as the user's own, which window managers keep rather
        // than place the window themselves.
        hints->flags = USPosition | USSize | PMinSize | PMaxSize;
        hints->x = bounds.getX();
        hints->y = bounds.getY();
        hints->width = bounds.getWidth();
        hints->height = bounds.getHeight();
        hints->min_width = minimum.x;
        hints->min_height = minimum.y;
        hints->max_width = maximum.x;
        hints->max_height = maximum.y;
        x().xSetWMNormalHints (display, (::Window) window, hints);
        // XSetWMNormalHints writes the hints into the property, so the allocated structure is
        // freed right after.
        x().xFree (hints);
        x().xFlush (display);
    }
}

bool sendKeyPress (WindowId window, unsigned long keySym, unsigned int state)
{
    auto* display = juceDisplay();

    if (display == nullptr || window == 0)
        return false;

    XEvent event{};
    auto& key = event.xkey;
    key.type = 2; // KeyPress: JUCE takes the name of Xlib's constant away
    key.display = display;
    key.window = (::Window) window;
    key.root = x().xDefaultRootWindow (display);
    key.subwindow = None;
    key.time = CurrentTime;
    key.state = state;
    key.same_screen = True;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // The keycode comes from the server's keyboard map that Xlib keeps on the connection, so
        // the lock is held while it is read.
        key.keycode = x().xKeysymToKeycode (display, (KeySym) keySym);
    }

    // A symbol the keyboard map does not hold has no key code: an event without one would reach
    // the host as no key at all.
    if (key.keycode == 0)
        return false;

    sendEvent (window, &event);
    return true;
}

bool hasKeyboard (WindowId window)
{
    auto* display = juceDisplay();

    if (display == nullptr || window == 0)
        return false;

    ::Window focused = 0;
    int revertTo = 0;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // The focus may be None (0) or PointerRoot; neither is a window to walk up from, so both
        // give false below.
        x().xGetInputFocus (display, &focused, &revertTo);
    }

    // The walk starts at a window of any application, which may be going while we ask.
    for (auto current = (WindowId) focused; current != 0 && focused != PointerRoot; current = parentOf (current))
        if (current == window)
            return true;

    return false;
}

void giveKeyboardTo (WindowId window)
{
    auto* display = juceDisplay();

    if (display == nullptr || window == 0)
        return;

    const auto takeFocus = (long) atom ("WM_TAKE_FOCUS");
    // ICCCM lists the protocols a client takes part in as atoms in WM_PROTOCOLS.
    const auto protocols = longProperty (window, "WM_PROTOCOLS");

    if (std::find (protocols.begin(), protocols.end(), takeFocus) != protocols.end())
    {
        XEvent event{};
        auto& message = event.xclient;
        message.type = ClientMessage;
        message.display = display;
        message.window = (::Window) window;
        message.message_type = (Atom) atom ("WM_PROTOCOLS");
        message.format = 32;
        // An ICCCM protocol message carries the protocol's atom first and a timestamp second.
        message.data.l[0] = takeFocus;
        message.data.l[1] = CurrentTime;
        sendEvent (window, &event);
        return;
    }

    // A window being withdrawn is no longer viewable and refuses the keyboard (BadMatch).
    const TrappedRequests requests (display);
    // RevertToParent sends the focus to the parent if this window later becomes unviewable.
    x().xSetInputFocus (display, (::Window) window, RevertToParent, CurrentTime);
    x().xFlush (display);
}

void setLongProperty (WindowId window, const char* property, const char* type, const std::vector<long>& items)
{
    auto* display = juceDisplay();

    if (display == nullptr || window == 0)
        return;

    const auto name = (Atom) atom (property);
    const auto typeAtom = (Atom) atom (type);

    const TrappedRequests requests (display);
    // Format 32 with one long per item is what Xlib expects; an empty vector sets an empty
    // property.
    x().xChangeProperty (display, (::Window) window, name, typeAtom, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (items.data()), (int) items.size());
    x().xFlush (display);
}
} // namespace X11Requests

#else

namespace X11Requests
{
// Without Linux, every request answers "none" and every change does nothing, as with no X display.
WindowId rootWindow() { return 0; }
WindowId windowOf (const juce::Component&) { return 0; }
unsigned long atom (const char*) { return 0; }
std::vector<long> longProperty (WindowId, const char*) { return {}; }
WindowId parentOf (WindowId) { return 0; }
WindowId topLevelOf (WindowId) { return 0; }
juce::Rectangle<int> boundsOf (WindowId) { return {}; }
juce::Point<int> screenPositionOf (WindowId) { return {}; }
void sendEvent (WindowId, void*) {}
void resize (WindowId, juce::Point<int>) {}
void setSizeHints (WindowId, juce::Rectangle<int>, juce::Point<int>, juce::Point<int>) {}
bool sendKeyPress (WindowId, unsigned long, unsigned int) { return false; }
bool hasKeyboard (WindowId) { return false; }
void giveKeyboardTo (WindowId) {}
void setLongProperty (WindowId, const char*, const char*, const std::vector<long>&) {}
} // namespace X11Requests

#endif
