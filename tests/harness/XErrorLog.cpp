/*
 * Records every X error that any connection of the process receives, through Xlib's process-wide
 * handlers, instead of letting the first one end the process. recordError builds an Entry with the
 * server's text and marks it raised by JUCE when request, code and value match the table. It marks
 * the entry trapped when a trap is registered for its connection, appends it to the shared log
 * under the mutex, and prints it when unexpected. Marks are sizes of the log: callers take mark()
 * first and later read entriesSince or unexpectedSince, after syncJucesConnection has made the
 * server answer what was pending. Traps map a Display pointer to a caller's vector between
 * startTrapping and stopTrapping.
 */
#include "harness/XErrorLog.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>

namespace
{
    /** The X errors JUCE 7.0.5's own requests cause, whatever the test does: the only ones let
        pass. By the request's major opcode, the error code and the bad value the server names. */
    struct RaisedByJuce
    {
        // A core request's major opcode; the minor opcode is not compared.
        int request;
        int code;
        // The bad value the error names; None in both rows, the atom looked up without creating
        // it.
        unsigned long value;
        // Stored in Entry::raisedByJuce as a pointer, which stays valid because the table is
        // static.
        const char* why;
    };

    const RaisedByJuce raisedByJuce[] = {
        { X_ChangeProperty, BadAtom, None,
          "JUCE looks up WM_PROTOCOLS, _NET_WM_WINDOW_TYPE and _NET_WM_STATE only if they already exist "
          "(XInternAtom with only_if_exists) and sets them on every window it makes even when the answer is None: "
          "on a screen where no window manager has made those atoms, the server refuses each such property" },
        { X_GetProperty, BadAtom, None,
          "JUCE reads WM_STATE (whether a window is minimised, asked on every show and repaint) and _NET_WM_STATE "
          "with atoms looked up the same way: None on a screen where no window manager has made them" },
    };

    std::mutex lock;
    std::vector<XErrorLog::Entry> entries;           // guarded by lock
    // Each vector belongs to the caller and must outlive its trap.
    std::map<const void*, std::vector<XErrorLog::Entry>*> traps; // guarded by lock

    // Returns the first row that matches all three fields, or nullptr.
    const RaisedByJuce* findRaisedByJuce (int request, int code, unsigned long value)
    {
        for (const auto& known : raisedByJuce)
            if (known.request == request && known.code == code && known.value == value)
                return &known;

        return nullptr;
    }

    // Null before JUCE's window system exists or without its connection, so every caller must
    // handle no connection.
    Display* jucesDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }

    // Buffers start zeroed, so a failed lookup leaves an empty name. Opcodes of 128 and above are
    // extension requests, which the XRequest database does not name, so they print as "extension
    // request (major.minor)".
    std::string textOf (Display* display, const XErrorEvent& event)
    {
        char error[128] = {}, request[128] = {};
        XGetErrorText (display, event.error_code, error, sizeof (error));

        if (event.request_code < 128)
            XGetErrorDatabaseText (display, "XRequest", std::to_string (event.request_code).c_str(), "", request, sizeof (request));

        std::ostringstream text;
        text << error << " on " << (request[0] != 0 ? request : "extension request") << " (" << (int) event.request_code;

        if (event.request_code >= 128)
            text << "." << (int) event.minor_code;

        text << "), value 0x" << std::hex << event.resourceid;
        return text.str();
    }

    // Runs on whichever thread made the failing request, inside Xlib. The return value is ignored
    // by Xlib, and the process goes on.
    int recordError (Display* display, XErrorEvent* event)
    {
        XErrorLog::Entry entry;
        entry.display = display;
        entry.request = event->request_code;
        entry.minorRequest = event->minor_code;
        entry.code = event->error_code;
        entry.value = event->resourceid;
        entry.serial = event->serial;
        entry.text = textOf (display, *event);

        if (const auto* known = findRaisedByJuce (entry.request, entry.code, entry.value))
            entry.raisedByJuce = known->why;

        {
            const std::lock_guard<std::mutex> guard (lock);

            // A trapped error is also kept in the main log, so marks count every error and only
            // its class changes.
            if (const auto trap = traps.find (display); trap != traps.end())
            {
                entry.trapped = true;
                trap->second->push_back (entry);
            }

            entries.push_back (entry);
        }

        // Printed outside the lock.
        if (entry.isUnexpected())
            std::cerr << "X error: " << XErrorLog::describe (entry) << std::endl;

        return 0;
    }

    int connectionLost (Display* display)
    {
        std::cerr << "X error: the connection to the X server " << DisplayString (display) << " was lost" << std::endl;
        return 0; // Xlib ends the process
    }
} // namespace

namespace XErrorLog
{
    // Both handlers are process-wide in Xlib, so they serve every connection: JUCE's, the
    // harness's and a hosted plug-in's.
    void install()
    {
        XSetErrorHandler (recordError);
        XSetIOErrorHandler (connectionLost);
    }

    void useXlibsDefaultHandler()
    {
        // Only the error handler goes back to Xlib's; the I/O error handler stays.
        XSetErrorHandler (nullptr);
    }

    size_t mark()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return entries.size();
    }

    std::vector<Entry> entriesSince (size_t since)
    {
        const std::lock_guard<std::mutex> guard (lock);
        // A mark beyond the log's size clamps to an empty result instead of reading past the end.
        return { entries.begin() + (std::ptrdiff_t) std::min (since, entries.size()), entries.end() };
    }

    std::vector<Entry> unexpectedSince (size_t since)
    {
        std::vector<Entry> unexpected;

        // entriesSince returns a copy, so moving entries out of it leaves the log untouched.
        for (auto& entry : entriesSince (since))
            if (entry.isUnexpected())
                unexpected.push_back (std::move (entry));

        return unexpected;
    }

    void syncJucesConnection()
    {
        if (auto* display = jucesDisplay())
        {
            // Locked because other threads may use JUCE's connection. XSync returns only after the
            // server has answered every request and Xlib has run the handler for each error.
            XLockDisplay (display);
            XSync (display, False);
            XUnlockDisplay (display);
        }
    }

    std::string countsByKind (const std::vector<Entry>& list)
    {
        // The key keeps the class apart from the text, so the same error raised by JUCE and
        // unexpected is counted on two lines; the map orders lines by text.
        std::map<std::tuple<std::string, bool, bool>, int> counts;

        for (const auto& entry : list)
            ++counts[{ entry.text, entry.raisedByJuce != nullptr, entry.trapped }];

        std::ostringstream text;

        for (const auto& [kind, count] : counts)
            text << count << " x " << std::get<0> (kind)
                 << (std::get<1> (kind) ? " (raised by JUCE)" : std::get<2> (kind) ? " (trapped)" : "") << "\n";

        return text.str();
    }

    std::string describe (const Entry& entry)
    {
        std::ostringstream text;
        text << entry.text << ", request " << entry.serial << " on "
             << (entry.display == jucesDisplay() ? "JUCE's connection" : "another connection of this process (the harness's, or a hosted plug-in's JUCE)");

        if (entry.raisedByJuce != nullptr)
            text << " (raised by JUCE: " << entry.raisedByJuce << ")";
        else if (entry.trapped)
            text << " (trapped)";

        return text.str();
    }

    void startTrapping (const void* display, std::vector<Entry>* collected)
    {
        const std::lock_guard<std::mutex> guard (lock);
        // A second trap on the same display replaces the first one's vector.
        traps[display] = collected;
    }

    void stopTrapping (const void* display)
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Stopping a display with no trap does nothing.
        traps.erase (display);
    }
} // namespace XErrorLog
