#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

/** Watches, on an X connection and a thread of its own, every window made on the X server from
    its start on (and every window made inside one), and tells how long after a window was shown
    its first pixels reached it: the DAMAGE extension reports the first drawing into a window, and
    a window counts as shown once it and every watched window it lies in are mapped. Works for
    windows of any process (the standalone application's, a hosted plug-in's). Errors of its own
    requests (a window gone before it was looked at) stay on its connection. Nothing without an
    X display or the DAMAGE extension (isAvailable() is false). */
class WindowPaintWatcher
{
public:
    WindowPaintWatcher();
    ~WindowPaintWatcher();

    bool isAvailable() const noexcept { return display != nullptr; }

    /** Milliseconds from the window's showing to its first pixels; none until both happened
        (or for a window made before the watcher started). */
    std::optional<double> firstPaintDelayMs (unsigned long window) const;

    /** Whether the window was shown and has been drawn into since. */
    bool wasPainted (unsigned long window) const { return firstPaintDelayMs (window).has_value(); }

    /** The windows made since the watcher started, in the order they were made. */
    std::vector<unsigned long> windowsMade() const;

    /** The window made on the root of the screen that `window` lies in (itself for such a one);
        0 when it is not a watched window. */
    unsigned long topLevelOf (unsigned long window) const;

private:
    struct Record
    {
        unsigned long parent = 0;
        bool seenMade = false;  ///< made while watched, or found before it was first mapped
        double mappedMs = -1.0; ///< first mapped (watcher's clock)
        double paintedMs = -1.0; ///< first drawn into
        int order = 0;
    };

    void run();
    void watch (unsigned long window, unsigned long parent, bool seenMade);
    double shownMs (unsigned long window) const; // under lock; -1 when not shown

    void* display = nullptr; // Display*
    unsigned long root = 0;
    int damageEventBase = 0;
    int wakeUp[2] { -1, -1 };
    std::atomic<bool> stopping { false };
    std::thread thread;

    mutable std::mutex lock;
    std::map<unsigned long, Record> windows; // under `lock`
    int made = 0;

    WindowPaintWatcher (const WindowPaintWatcher&) = delete;
    WindowPaintWatcher& operator= (const WindowPaintWatcher&) = delete;
};
