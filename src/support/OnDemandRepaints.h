#pragma once

namespace juce
{
class Component;
}

/** Windows that paint when something changed, and otherwise leave the process asleep.

    JUCE 7's Linux windows never paint at once: a repaint is queued, and a timer that each window
    runs at the screen's refresh rate for as long as it exists paints the queue. An idle window
    therefore wakes the process hundreds of times a second (the timer, JUCE's timer thread and
    the message thread, every 16 ms) to find nothing to do.

    While on, this slows that timer to once a second (by giving JUCE's display list a refresh rate
    of 1 Hz, the only knob JUCE has for it; it then only hands back unused memory and catches what
    nothing else paints) and paints each window itself: a repaint asked of the window or of any
    component in it, and an area the X server reports uncovered, are painted on the next turn of
    the message loop, never more often than the screen's real refresh rate. So the window reacts
    as fast as before and an idle one costs nothing.

    Linux with an X display only; elsewhere, and headless, every call does nothing. Message thread,
    or with the message manager locked (a VST3 host on Linux opens the window from its own thread).
*/
namespace OnDemandRepaints
{
    /** Slows JUCE's refresh timers and paints every window now on the desktop on demand. Call it
        whenever a window may have appeared (it is cheap when nothing changed): windows made
        later wait for JUCE's slowed timer until they are taken in. Also puts the slow rate back
        after JUCE read the screens again (which gives them their real rate). */
    void takeInDesktopWindows();

    /** Paints this window on demand from now on; for a window about to be shown (a menu, a
        dialog). A component that already has a cached image of its own is left to JUCE. */
    void takeIn (juce::Component& window);

    /** Whether the window is painted on demand. */
    bool isTakenIn (const juce::Component& window);

    /** Hands JUCE the X events that Xlib read for it while waiting for a reply and that JUCE would
        otherwise look at only when the X connection next has news (an idle window brings none; the
        status refresh calls this through takeInDesktopWindows). Never from inside JUCE's handling
        of X events. */
    void handleWaitingEvents();
} // namespace OnDemandRepaints
