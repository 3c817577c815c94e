#pragma once

#include "harness/XErrorLog.h"

#include <vector>

/** X errors that the code in its scope expects on one of its own connections — a request on a
    window of another client, which may be destroyed at any moment (a tree walk over a window
    manager's frames, a hostile XDND message sent to a window that has gone). They are collected
    here instead of failing the test; errors on any other connection still do. Construct and
    destroy on the thread that uses the connection. */
class ScopedXErrorTrap
{
public:
    /** `display`: the Display* whose errors are expected. */
    explicit ScopedXErrorTrap (void* display);

    /** Waits for the server's answer to everything sent so far, then stops trapping. */
    ~ScopedXErrorTrap();

    /** Waits for the server's answer to everything sent so far and returns the errors trapped
        since the last call. */
    std::vector<XErrorLog::Entry> take();

private:
    void* display;
    std::vector<XErrorLog::Entry> trapped;

    ScopedXErrorTrap (const ScopedXErrorTrap&) = delete;
    ScopedXErrorTrap& operator= (const ScopedXErrorTrap&) = delete;
};
