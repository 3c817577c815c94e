#pragma once

#include <cstddef>
#include <string>
#include <vector>

/** Every X error the process's connections receive (JUCE's, the harness's, and in a host the
    plug-in's own copy of JUCE, which gets the host's handler), recorded instead of ignored.
    Xlib's default handler would end the process on the first one; ignoring them all would hide a
    request of ours that the server refused. Each error is classed when it arrives:
    - raised by JUCE itself: one of the few errors JUCE's own requests cause on any server, listed
      in one table (XErrorLog.cpp) by request and error code, each with the reason; counted only;
    - trapped: expected by the code that made the request (see ScopedXErrorTrap);
    - unexpected: anything else. Written to the standard error stream at once; the tests fail on it
      (see ScopedXErrorCheck and the test main).
    Thread-safe: errors arrive on whichever thread made the failing request. */
namespace XErrorLog
{
    struct Entry
    {
        const void* display = nullptr; ///< the connection (a Display*) whose request failed
        int request = 0;               ///< the request's major opcode (20: X_GetProperty)
        int minorRequest = 0;          ///< its minor opcode (extensions' requests)
        int code = 0;                  ///< the error code (5: BadAtom)
        unsigned long value = 0;       ///< the bad resource or value (window, atom...)
        unsigned long serial = 0;      ///< the failed request's serial number on its connection
        const char* raisedByJuce = nullptr; ///< why JUCE raises it, for one of JUCE's own; else nullptr
        bool trapped = false;          ///< a ScopedXErrorTrap on its connection expected it
        std::string text;              ///< "BadWindow (invalid Window parameter) on X_QueryTree (15), value 0x600004"

        bool isUnexpected() const noexcept { return raisedByJuce == nullptr && ! trapped; }
    };

    /** Puts the process's X error handlers in place (instead of Xlib's, which end the process, or
        JUCE's, which a plug-in or a test process never gets). A lost connection to the server is
        reported and ends the process, as Xlib does anyway. Call before JUCE's GUI starts. */
    void install();

    /** Puts Xlib's default handler back, which ends the process on the first X error, as in a host
        that installs no handler of its own: for a child test process whose end shows the fault. */
    void useXlibsDefaultHandler();

    /** How many errors have arrived so far: a mark to look at what came after. */
    size_t mark();

    std::vector<Entry> entriesSince (size_t mark);

    /** The unexpected errors after the mark. */
    std::vector<Entry> unexpectedSince (size_t mark);

    /** Waits until the X server has answered every request JUCE's connection has sent so far, so
        that their errors have been recorded. Message thread. Nothing without a connection. */
    void syncJucesConnection();

    /** One line per kind of error: "1234 x BadAtom on X_GetProperty (20), value 0x0 (raised by JUCE)". */
    std::string countsByKind (const std::vector<Entry>& entries);

    /** The error as a line: what, on which request, with which value, and on which connection. */
    std::string describe (const Entry& entry);

    /** Used by ScopedXErrorTrap: from now on errors on `display` count as expected and are added to
        `collected`, until stopTrapping. One trap per connection at a time. */
    void startTrapping (const void* display, std::vector<Entry>* collected);
    void stopTrapping (const void* display);
} // namespace XErrorLog
