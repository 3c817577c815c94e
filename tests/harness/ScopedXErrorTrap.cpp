/*
 * XSync runs before each start and stop of trapping, so an error lands in the scope whose requests
 * caused it; XErrorLog fills trapped meanwhile.
 */
#include "harness/ScopedXErrorTrap.h"

#include <X11/Xlib.h>

ScopedXErrorTrap::ScopedXErrorTrap (void* d) : display (d)
{
    XSync (static_cast<Display*> (display), False); // earlier requests' errors are not this scope's
    XErrorLog::startTrapping (display, &trapped);
}

ScopedXErrorTrap::~ScopedXErrorTrap()
{
    XSync (static_cast<Display*> (display), False);
    XErrorLog::stopTrapping (display);
}

std::vector<XErrorLog::Entry> ScopedXErrorTrap::take()
{
    XSync (static_cast<Display*> (display), False);
    XErrorLog::stopTrapping (display);
    auto taken = std::move (trapped);
    // Cleared because a moved-from vector's contents are unspecified.
    trapped.clear();
    XErrorLog::startTrapping (display, &trapped);
    return taken;
}
