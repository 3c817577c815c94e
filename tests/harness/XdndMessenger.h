#pragma once

#include <functional>
#include <vector>

/** Another X client that talks XDND to a drop target, on a connection of its own: messages of its
    own making (any window in the window field, any source, as many as asked) and the start of a
    real drag, whose answer it waits for. Made for the tests and benchmarks of a window under a
    hostile or flooding client; nothing without an X display (isOpen() is false). */
class XdndMessenger
{
public:
    XdndMessenger();
    ~XdndMessenger();

    bool isOpen() const noexcept { return display != nullptr; }

    /** The messenger's own source window: it exists and owns nothing. */
    unsigned long sourceWindow() const noexcept { return source; }

    /** A window id that names no window: one made on this connection and destroyed again. */
    unsigned long missingWindow();

    enum class Kind
    {
        enter,
        position,
        leave,
        drop
    };

    /** Sends one XDND message to `deliverTo` with `windowField` in its window field and `from` as
        its source. An XdndEnter offers "text/uri-list"; with `typeListOnSource` it says that the
        source window lists more types (the target then reads the source's XdndTypeList). A
        position lies at root (100, 100). Buffered: flush() sends. */
    void send (Kind kind, unsigned long deliverTo, unsigned long windowField, unsigned long from, bool typeListOnSource = false);

    /** Sends everything buffered and waits until the server has had it all. */
    void flush();

    /** Starts a real drag from sourceWindow(): an XdndEnter and an XdndPosition, then waits,
        calling `pump` between looks, until an XdndStatus comes back that names `windowField`.
        False when none came within the time. The drag is left again (XdndLeave) either way. */
    bool dragAndAwaitStatus (unsigned long deliverTo, unsigned long windowField, const std::function<void()>& pump, int timeoutMs = 10000);

    /** The window each XdndStatus read so far named (its data.l[0]), oldest first. */
    const std::vector<unsigned long>& statusesNamed() const noexcept { return named; }

private:
    std::vector<unsigned long> named;

    void* display = nullptr; // Display*
    unsigned long source = 0;
    unsigned long enter = 0, position = 0, leave = 0, drop = 0, status = 0, typeList = 0, uriList = 0, actionCopy = 0;

    XdndMessenger (const XdndMessenger&) = delete;
    XdndMessenger& operator= (const XdndMessenger&) = delete;
};
