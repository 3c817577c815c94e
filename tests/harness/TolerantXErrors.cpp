/*
 * Replaces Xlib's default error handlers, which would end the process, with ones that return and
 * do nothing.
 */
#include "harness/TolerantXErrors.h"

#include <X11/Xlib.h>

namespace
{
    int ignoreXError (Display*, XErrorEvent*) { return 0; }
    int ignoreXIOError (Display*) { return 0; }
} // namespace

void installTolerantXErrorHandlers()
{
    XSetErrorHandler (ignoreXError);
    XSetIOErrorHandler (ignoreXIOError);
}
