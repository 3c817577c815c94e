/*
 * Reads the screen positions of named controls from a program's output, and acts on an X screen as
 * a user would. ControlMap runs a program once and keeps the rectangles it prints, keyed by mode
 * and name. ScreenUser moves and clicks through its pointer, and opens a second display connection
 * of its own to find windows, read their bounds and pixels, set an XdndProxy property and act as
 * the source of an XDND drop. When that connection could not be opened, each method that needs it
 * returns an empty or zero result, or false.
 */
#include "ScreenControls.h"

#include "xdnd/XdndClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

//==============================================================================
ControlMap ControlMap::read (const juce::File& program)
{
    // Stays empty when the program cannot start, runs past 60 seconds or exits non-zero. Each line
    // reads "mode name x y width height", so "1 play 10 20 30 40" stores the rectangle (10, 20,
    // 30, 40) under mode 1 and name "play". A later line with the same mode and name replaces the
    // earlier one.
    ControlMap map;
    juce::ChildProcess child;

    if (! child.start (program.getFullPathName(), juce::ChildProcess::wantStdOut))
        return map;

    const auto output = child.readAllProcessOutput();

    if (! child.waitForProcessToFinish (60000) || child.getExitCode() != 0)
        return map;

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto fields = juce::StringArray::fromTokens (line, " ", {});

        // A line with more or fewer than six fields, such as a name containing a space, is
        // skipped.
        if (fields.size() == 6)
            map.bounds[{ fields[0].getIntValue(), fields[1] }] = { fields[2].getIntValue(), fields[3].getIntValue(), fields[4].getIntValue(), fields[5].getIntValue() };
    }

    return map;
}

juce::Rectangle<int> ControlMap::get (int mode, const juce::String& name) const
{
    const auto found = bounds.find ({ mode, name });
    // An unknown control gives an empty rectangle at the origin rather than failing.
    return found != bounds.end() ? found->second : juce::Rectangle<int>();
}

//==============================================================================
namespace
{
Display* asDisplay (void* display) { return static_cast<Display*> (display); }

bool isViewable (Display* d, Window window)
{
    XWindowAttributes attributes{};
    // IsViewable holds only when the window and all its ancestors are mapped; a failed query
    // counts as not viewable.
    return XGetWindowAttributes (d, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

std::vector<Window> childrenOf (Display* d, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;

    // A failed query leaves the result empty; Xlib's list is freed either way.
    if (XQueryTree (d, window, &root, &parent, &children, &count) != 0)
        result.assign (children, children + count);

    if (children != nullptr)
        XFree (children);

    return result;
}

/** The deepest window at a root position that announces XDND; 0 for none. */
Window xdndTargetAt (Display* d, int rootX, int rootY, Atom xdndAware)
{
    const auto root = DefaultRootWindow (d);
    Window current = root, found = 0;

    // Each step translates the root point into the current window and descends into the child
    // under it, stopping when there is none. Because later matches overwrite found, an aware child
    // wins over an aware ancestor.
    for (;;)
    {
        int x = 0, y = 0;
        Window child = None;

        if (! XTranslateCoordinates (d, root, current, rootX, rootY, &x, &y, &child) || child == None)
            break;

        current = child;

        if (xdnd::hasProperty (d, current, xdndAware))
            found = current;
    }

    return found;
}
} // namespace

// The pointer and this connection are independent, but without the pointer no display is opened,
// so every screen query then reports nothing.
ScreenUser::ScreenUser()
{
    // The pointer has a display connection of its own; this one reads the screen and speaks XDND.
    if (pointer.isAvailable())
        display = XOpenDisplay (nullptr);
}

ScreenUser::~ScreenUser()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void ScreenUser::moveTo (juce::Point<int> screenPoint)
{
    pointer.moveTo (screenPoint.x, screenPoint.y);
}

void ScreenUser::clickAt (juce::Point<int> screenPoint)
{
    pointer.moveTo (screenPoint.x, screenPoint.y);
    pointer.pressLeft();
    pointer.releaseLeft();
}

std::optional<juce::Rectangle<int>> ScreenUser::findInnerWindow (unsigned long topLevel, int width, int height) const
{
    if (const auto window = findInnerWindowId (topLevel, width, height); window != 0)
        return screenBoundsOf (window);

    return std::nullopt;
}

unsigned long ScreenUser::findInnerWindowId (unsigned long topLevel, int width, int height) const
{
    if (display == nullptr)
        return 0;

    auto* d = asDisplay (display);
    unsigned long found = 0;
    // Level by level from the top-level window; a window that is not viewable is skipped along
    // with its whole subtree. Only width and height are compared. A match on a deeper level
    // overwrites a shallower one, and within a level the last window in stacking order wins.
    std::vector<Window> level{ (Window) topLevel };

    // Breadth first: the last match is the deepest.
    while (! level.empty())
    {
        std::vector<Window> next;

        for (auto window : level)
        {
            if (! isViewable (d, window))
                continue;

            if (const auto bounds = screenBoundsOf (window); bounds.getWidth() == width && bounds.getHeight() == height)
                found = (unsigned long) window;

            for (auto child : childrenOf (d, window))
                next.push_back (child);
        }

        level = std::move (next);
    }

    return found;
}

void ScreenUser::setXdndProxy (unsigned long window, unsigned long proxy)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    const auto value = (Window) proxy;
    // The proxy is stored as a single 32-bit WINDOW item. XSync makes sure the server holds the
    // property before any drag that follows reads it.
    XChangeProperty (d, (Window) window, XInternAtom (d, "XdndProxy", False), XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&value), 1);
    XSync (d, False);
}

std::vector<unsigned long> ScreenUser::viewableTopLevelWindows() const
{
    std::vector<unsigned long> result;

    if (display == nullptr)
        return result;

    auto* d = asDisplay (display);
    // XSync first, so that windows mapped by requests already sent are listed.
    XSync (d, False);

    for (auto window : childrenOf (d, DefaultRootWindow (d)))
        if (isViewable (d, window))
            result.push_back ((unsigned long) window);

    return result;
}

juce::Rectangle<int> ScreenUser::screenBoundsOf (unsigned long window) const
{
    if (display == nullptr)
        return {};

    auto* d = asDisplay (display);
    XWindowAttributes attributes{};

    if (XGetWindowAttributes (d, (Window) window, &attributes) == 0)
        return {};

    int x = 0, y = 0;
    Window child = None;
    // Translating the window's origin to the root gives its screen position; the size is the
    // inside size, without the border.
    XTranslateCoordinates (d, (Window) window, DefaultRootWindow (d), 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

std::vector<juce::uint32> ScreenUser::capture (juce::Rectangle<int> screenArea) const
{
    std::vector<juce::uint32> pixels;

    if (display == nullptr || screenArea.isEmpty())
        return pixels;

    auto* d = asDisplay (display);
    // XSync so that drawing requests already sent are on the screen before it is read.
    XSync (d, False);
    auto* image = XGetImage (d, DefaultRootWindow (d), screenArea.getX(), screenArea.getY(), (unsigned int) screenArea.getWidth(), (unsigned int) screenArea.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return pixels;

    pixels.reserve ((size_t) screenArea.getWidth() * (size_t) screenArea.getHeight());

    for (int y = 0; y < screenArea.getHeight(); ++y)
        for (int x = 0; x < screenArea.getWidth(); ++x)
            pixels.push_back ((juce::uint32) (XGetPixel (image, x, y) & 0xffffff));

    XDestroyImage (image);
    return pixels;
}

//==============================================================================
bool ScreenUser::dropFile (const juce::File& file, juce::Point<int> screenPoint, const std::function<void()>& pump, int timeoutMs)
{
    if (display == nullptr)
        return false;

    auto* d = asDisplay (display);
    const auto aware = XInternAtom (d, "XdndAware", False);
    // Works only when the window under the point announces XdndAware itself; XdndProxy is not
    // followed here, and messages go straight to the target.
    const auto target = xdndTargetAt (d, screenPoint.x, screenPoint.y, aware);

    if (target == 0)
        return false;

    const auto enter = XInternAtom (d, "XdndEnter", False);
    const auto position = XInternAtom (d, "XdndPosition", False);
    const auto status = XInternAtom (d, "XdndStatus", False);
    const auto drop = XInternAtom (d, "XdndDrop", False);
    const auto finished = XInternAtom (d, "XdndFinished", False);
    const auto selection = XInternAtom (d, "XdndSelection", False);
    const auto actionCopy = XInternAtom (d, "XdndActionCopy", False);
    const auto uriList = XInternAtom (d, "text/uri-list", False);

    // A 1 x 1 window off the screen stands for the drag source and owns XdndSelection, so the
    // target's requests for the data come back to this connection.
    const auto source = XCreateSimpleWindow (d, DefaultRootWindow (d), -10, -10, 1, 1, 0, 0, 0);
    XSetSelectionOwner (d, selection, source, CurrentTime);

    const auto send = [&] (Atom type, long l1, long l2, long l3, long l4)
    {
        xdnd::sendXdndMessage (d, target, target, source, type, l1, l2, l3, l4);
        XFlush (d);
    };

    // A text/uri-list entry ends with CR LF.
    const auto uri = (juce::URL (file).toString (false) + "\r\n").toStdString();
    bool statusSeen = false, dropSent = false, done = false;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The protocol version both sides speak: the lower of ours (5) and the one the target announces.
    long version = 5;
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;

        // Reads one 32-bit atom; Xlib returns format-32 data as unsigned longs. A target
        // announcing 3 gives version 3, one announcing 5 or higher keeps 5.
        if (XGetWindowProperty (d, target, aware, 0, 1, False, XA_ATOM, &type, &format, &items, &remaining, &data) == Success && data != nullptr)
        {
            if (items == 1 && format == 32)
                version = std::min (version, (long) *reinterpret_cast<unsigned long*> (data));

            XFree (data);
        }
    }

    // The version goes in the top byte: version 5 sends 0x05000000. The single offered type is
    // named directly, so the other type slots are None.
    send (enter, version << 24, (long) uriList, None, None);
    // The position packs x into the high 16 bits and y into the low ones: (100, 200) becomes
    // 6553800.
    send (position, 0, ((long) screenPoint.x << 16) | (long) screenPoint.y, CurrentTime, (long) actionCopy);

    while (! done && juce::Time::getMillisecondCounter() < deadline)
    {
        // The caller's pump lets a window served by this same process handle the messages and
        // answer.
        pump();

        while (XPending (d) > 0)
        {
            XEvent event{};
            XNextEvent (d, &event);

            if (event.type == SelectionRequest)
            {
                // The window asks for the dragged data: the file's address.
                auto request = event.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.display = d;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.time = request.time;
                // Any request other than text/uri-list with a property is refused with property
                // None.
                reply.xselection.property = None;

                if (request.target == uriList && request.property != None)
                {
                    XChangeProperty (d, request.requestor, request.property, uriList, 8, PropModeReplace, reinterpret_cast<const unsigned char*> (uri.data()), (int) uri.size());
                    reply.xselection.property = request.property;
                }

                XSendEvent (d, request.requestor, False, NoEventMask, &reply);
                XFlush (d);
            }
            else if (event.type == ClientMessage && event.xclient.message_type == status)
            {
                // Any XdndStatus counts, whether the target accepted the drop or not.
                statusSeen = true;
            }
            else if (event.type == ClientMessage && event.xclient.message_type == finished)
            {
                done = true;
            }
        }

        // The drop is sent once, after the first status, and the loop then waits for XdndFinished
        // or the deadline.
        if (statusSeen && ! dropSent)
        {
            send (drop, 0, CurrentTime, None, None);
            dropSent = true;
        }
    }

    // The result is true only when XdndFinished arrived before the deadline; the source window is
    // destroyed and synced in every case that reached this point.
    XDestroyWindow (d, source);
    XSync (d, False);
    return done;
}
