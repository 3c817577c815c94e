#include "support/OnDemandRepaints.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <algorithm>
#include <vector>

namespace juce
{
// JUCE's registration of components that hear of every X exposure of a window (made for OpenGL
// contexts, which repaint then): the component's handleCommandMessage (0) is called before the
// exposed area is queued for painting. Defined in JUCE's Linux windowing code.
void juce_LinuxAddRepaintListener (ComponentPeer* peer, Component* dummy);
void juce_LinuxRemoveRepaintListener (ComponentPeer* peer, Component* dummy);
} // namespace juce

namespace
{
/** What JUCE's windows are told the screens refresh at: their own timer then ticks once a second. */
constexpr double slowRefreshHz = 1.0;

/** The rate to pace painting at when no screen says its own. */
constexpr double fallbackRefreshHz = 60.0;

/** How many refreshes in a row a window waits for the server to show its last picture before it
    leaves the rest to JUCE's slowed timer. */
constexpr int maxWaitsForServer = 10;

/** The fastest real refresh rate of the screens seen (0 before any). */
double screenRefreshHz = 0.0;

/** The windows that were on the desktop when the screens were last slowed: JUCE started their
    timers at the old rate. Windows made later start slow. */
std::vector<juce::ComponentPeer*> peersTickingFast;

/** Whether the window's timer may still tick at the old rate (and forgets it: it is read again). */
bool takeTickingFast (juce::ComponentPeer* peer)
{
    const auto found = std::find (peersTickingFast.begin(), peersTickingFast.end(), peer);

    if (found == peersTickingFast.end())
        return false;

    peersTickingFast.erase (found);
    return true;
}

int frameMs()
{
    const auto rate = screenRefreshHz > 0.0 ? screenRefreshHz : fallbackRefreshHz;
    return juce::jmax (1, juce::roundToInt (1000.0 / rate));
}

/** Gives every screen in JUCE's list the slow rate, remembering the real one; true when any screen
    had another. JUCE reads a window's rate when the window is made and whenever the server reports
    that the window moved or resized. */
bool slowFrameworkRefreshTimers()
{
    auto changed = false;

    // The list is the desktop's own (not a constant object): JUCE hands out only a read-only view.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());

    for (auto& display : displays.displays)
    {
        if (display.verticalFrequencyHz == slowRefreshHz)
            continue;

        if (display.verticalFrequencyHz.has_value() && *display.verticalFrequencyHz > slowRefreshHz)
            screenRefreshHz = juce::jmax (screenRefreshHz, *display.verticalFrequencyHz);

        display.verticalFrequencyHz = slowRefreshHz;
        changed = true;
    }

    if (changed)
    {
        peersTickingFast.clear();

        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            peersTickingFast.push_back (juce::ComponentPeer::getPeer (i));
    }

    return changed;
}

/** JUCE's connection to the X server; null without one. */
Display* juceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

/** Whether Xlib holds events that JUCE has not looked at. JUCE handles what Xlib has read only
    when the connection has news: whatever arrived while Xlib waited for a reply (a painting, a
    window removed, the pointer asked for) sits in Xlib's queue until then. JUCE's own refresh
    timer used to bring such news a hundred times a second; an idle window brings none. */
bool eventsWaitingInXlib (Display* display)
{
    XLockDisplay (display);
    const auto waiting = XEventsQueued (display, QueuedAlready);
    XUnlockDisplay (display);
    return waiting > 0;
}

/** Hands JUCE the events waiting in Xlib's queue. Never from inside JUCE's handling of X events. */
void handleEventsWaitingInXlib()
{
    if (auto* display = juceDisplay(); display != nullptr && eventsWaitingInXlib (display))
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
}

/** The same on the next turn of the message loop, when any wait. Removing a window is such a wait
    (JUCE waits for the server to have destroyed it) and the server reports what the window
    uncovered meanwhile: without this, the area stays unpainted until the pointer moves. */
void handleEventsWaitingInXlibSoon()
{
    if (auto* display = juceDisplay(); display != nullptr && eventsWaitingInXlib (display))
        juce::MessageManager::callAsync (handleEventsWaitingInXlib);
}

/** Makes JUCE read the window's rate again now: the server's report that the window moved or
    resized, sent to the window itself with its place unchanged (JUCE reads the geometry from the
    server then, so nothing else changes), and handled at once. Never from inside JUCE's own
    handling of X events. */
void rereadRefreshRate (juce::ComponentPeer& peer)
{
    auto* display = juceDisplay();

    if (display == nullptr)
        return;

    const auto window = (::Window) peer.getNativeHandle();
    auto sent = false;
    XLockDisplay (display);
    XWindowAttributes attributes {};

    if (XGetWindowAttributes (display, window, &attributes) != 0)
    {
        XEvent event {};
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.display = display;
        event.xconfigure.event = window;
        event.xconfigure.window = window;
        event.xconfigure.x = attributes.x;
        event.xconfigure.y = attributes.y;
        event.xconfigure.width = attributes.width;
        event.xconfigure.height = attributes.height;
        event.xconfigure.border_width = attributes.border_width;
        event.xconfigure.above = None; // not a restacking: JUCE brings nothing to the front
        event.xconfigure.override_redirect = attributes.override_redirect;
        sent = XSendEvent (display, window, False, StructureNotifyMask, &event) != 0;

        // Until the event is back in Xlib's queue, where JUCE would leave it (see
        // eventsWaitingInXlib): it is handed over below.
        XSync (display, False);
    }

    XUnlockDisplay (display);

    if (sent)
        handleEventsWaitingInXlib();
}

/** Sits in a window as its cached image, which JUCE tells of every repaint asked of the window or
    of anything in it (a top-level window is painted by its peer, never through this image), and
    paints the window's queued areas through its peer. */
class WindowPainter final : public juce::CachedComponentImage,
                            private juce::ComponentListener,
                            private juce::AsyncUpdater,
                            private juce::Timer
{
public:
    explicit WindowPainter (juce::Component& windowToPaint)
        : window (windowToPaint)
    {
        exposures.onExposed = [this]
        { paintSoon(); };

        if (auto* peer = window.getPeer())
            listenForExposures (*peer);

        window.addComponentListener (this);
    }

    ~WindowPainter() override
    {
        stopTimer();
        cancelPendingUpdate();
        stopListeningForExposures();

        if (! windowGoing)
            window.removeComponentListener (this);
    }

    void paint (juce::Graphics& g) override
    {
        // Only when the window has since become a child of another component: paint as JUCE would.
        window.paintEntireComponent (g, false);
    }

    bool invalidateAll() override
    {
        paintSoon();
        return true;
    }

    bool invalidate (const juce::Rectangle<int>&) override
    {
        paintSoon();
        return true;
    }

    void releaseResources() override {}

    /** On the next turn of the message loop, or when a screen refresh has passed since the last
        painting, whichever is later. */
    void paintSoon()
    {
        if (isTimerRunning() || isUpdatePending())
            return;

        const auto sinceLast = (int) (juce::Time::getMillisecondCounter() - lastPaintMs);
        const auto frame = frameMs();

        if (sinceLast >= frame || sinceLast < 0)
            triggerAsyncUpdate();
        else
            startTimer (frame - sinceLast);
    }

private:
    /** Hears of the X server's exposures of the window (an uncovered area, a mapped window). */
    struct ExposureListener final : juce::Component
    {
        std::function<void()> onExposed;

        // Called inside JUCE's handling of the exposure, before it queues the area.
        void handleCommandMessage (int) override { onExposed(); }
    };

    void componentParentHierarchyChanged (juce::Component&) override
    {
        if (window.getPeer() == nullptr) // taken off the desktop
            juce::MessageManager::callAsync (handleEventsWaitingInXlib);
    }

    void componentBeingDeleted (juce::Component&) override
    {
        windowGoing = true;
        window.removeComponentListener (this);
        juce::MessageManager::callAsync (handleEventsWaitingInXlib);
    }

    void handleAsyncUpdate() override { paintNow(); }

    void timerCallback() override { paintNow(); }

    void paintNow()
    {
        stopTimer();
        cancelPendingUpdate();

        auto* peer = window.getPeer();

        if (peer == nullptr)
            return;

        listenForExposures (*peer);

        // A window made before the screens were slowed: once it shows (its geometry settled).
        if (window.isShowing() && takeTickingFast (peer))
            rereadRefreshRate (*peer);

        if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        {
            const auto handle = (::Window) peer->getNativeHandle();

            // What JUCE's timer does before painting: take the server's word that the last picture
            // is shown, and skip this refresh while it is not.
            windowSystem->processPendingPaintsForWindow (handle);

            if (windowSystem->getNumPaintsPendingForWindow (handle) > 0)
            {
                if (++waitsForServer <= maxWaitsForServer)
                    startTimer (frameMs());

                return;
            }
        }

        waitsForServer = 0;
        lastPaintMs = juce::Time::getMillisecondCounter();
        peer->performAnyPendingRepaintsNow();

        // Painting waited for the server: what arrived meanwhile is handed to JUCE.
        handleEventsWaitingInXlibSoon();
    }

    void listenForExposures (juce::ComponentPeer& peer)
    {
        if (listenedPeer == &peer)
            return;

        stopListeningForExposures();
        juce::juce_LinuxAddRepaintListener (&peer, &exposures);
        listenedPeer = &peer;
    }

    void stopListeningForExposures()
    {
        // The peer keeps a plain pointer to the listener; a peer that is gone took it with it.
        if (listenedPeer != nullptr && juce::ComponentPeer::isValidPeer (listenedPeer))
            juce::juce_LinuxRemoveRepaintListener (listenedPeer, &exposures);

        listenedPeer = nullptr;
    }

    juce::Component& window;
    ExposureListener exposures;
    juce::ComponentPeer* listenedPeer = nullptr;
    juce::uint32 lastPaintMs = 0;
    int waitsForServer = 0;
    bool windowGoing = false;
};
} // namespace

namespace OnDemandRepaints
{
    void takeInDesktopWindows()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

        auto& desktop = juce::Desktop::getInstance();

        if (desktop.isHeadless())
            return;

        // Events that arrived while anything of this module waited for the server.
        handleEventsWaitingInXlibSoon();

        // Windows made before, or after JUCE read the screens again, still tick at the old rate.
        const auto slowed = slowFrameworkRefreshTimers();

        for (int i = desktop.getNumComponents(); --i >= 0;)
        {
            if (auto* window = desktop.getComponent (i))
            {
                takeIn (*window);

                if (auto* painter = dynamic_cast<WindowPainter*> (window->getCachedComponentImage()); painter != nullptr && slowed)
                    painter->paintSoon();
            }
        }
    }

    void takeIn (juce::Component& window)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

        if (window.getCachedComponentImage() != nullptr || juce::Desktop::getInstance().isHeadless())
            return;

        window.setCachedComponentImage (new WindowPainter (window));
    }

    bool isTakenIn (const juce::Component& window)
    {
        return dynamic_cast<WindowPainter*> (window.getCachedComponentImage()) != nullptr;
    }

    void handleWaitingEvents()
    {
        JUCE_ASSERT_MESSAGE_THREAD
        handleEventsWaitingInXlib();
    }
} // namespace OnDemandRepaints

#else

namespace OnDemandRepaints
{
    void takeInDesktopWindows() {}
    void takeIn (juce::Component&) {}
    bool isTakenIn (const juce::Component&) { return false; }
    void handleWaitingEvents() {}
} // namespace OnDemandRepaints

#endif
