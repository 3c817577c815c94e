#include "support/platform/X11RuntimeSymbols.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace
{
/** The libraries, held while this module is loaded. Xlib and XCB only when the process has them
    already (JUCE loaded Xlib for its connection, and Xlib XCB); Xlib's XCB bridge is small and
    comes with them on every X desktop. */
struct Libraries
{
    void* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    void* xcb = xlib != nullptr ? dlopen ("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD) : nullptr;
    void* xlibXcb = xcb != nullptr ? dlopen ("libX11-xcb.so.1", RTLD_NOW | RTLD_LOCAL) : nullptr;

    Libraries() = default;

    ~Libraries()
    {
        for (auto* library : { xlibXcb, xcb, xlib })
            if (library != nullptr)
                dlclose (library);
    }

    Libraries (const Libraries&) = delete;
    Libraries& operator= (const Libraries&) = delete;
};

template <typename Function>
bool find (void* library, const char* name, Function& function)
{
    function = library != nullptr ? reinterpret_cast<Function> (dlsym (library, name)) : nullptr;
    return function != nullptr;
}

std::mutex lock;
std::unique_ptr<Libraries> libraries; // under `lock`
X11RuntimeSymbols symbols;             // complete once `found` is set
bool found = false;                    // under `lock`
} // namespace

const X11RuntimeSymbols* X11RuntimeSymbols::get()
{
    const std::lock_guard<std::mutex> held (lock);

    if (found)
        return &symbols;

    auto candidate = std::make_unique<Libraries>();
    X11RuntimeSymbols s;

    const auto complete = find (candidate->xlib, "XESetWireToEvent", s.setWireToEvent)
                          && find (candidate->xlib, "XESetEventToWire", s.setEventToWire)
                          && find (candidate->xlib, "_XWireToEvent", s.defaultWireToEvent)
                          && find (candidate->xlib, "_XEventToWire", s.defaultEventToWire)
                          && find (candidate->xlibXcb, "XGetXCBConnection", s.xcbConnection)
                          && find (candidate->xcb, "xcb_get_setup", s.getSetup)
                          && find (candidate->xcb, "xcb_get_property", s.getProperty)
                          && find (candidate->xcb, "xcb_get_property_reply", s.getPropertyReply)
                          && find (candidate->xcb, "xcb_get_property_value", s.getPropertyValue);

    if (! complete)
        return nullptr; // looked for again next time: Xlib may not be loaded yet

    libraries = std::move (candidate);
    symbols = s;
    found = true;
    return &symbols;
}
