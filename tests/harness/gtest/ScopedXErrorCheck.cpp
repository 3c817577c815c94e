/*
 * Holds a mark into XErrorLog, taken at construction and moved forward at each noneArrived, so
 * each check sees only the errors since the one before.
 */
#include "harness/gtest/ScopedXErrorCheck.h"

#include "harness/XErrorLog.h"

#include <X11/Xlib.h>

ScopedXErrorCheck::ScopedXErrorCheck() : mark (XErrorLog::mark()) {}

::testing::AssertionResult ScopedXErrorCheck::noneArrived (std::initializer_list<void*> displays)
{
    XErrorLog::syncJucesConnection();

    // Each test connection is synced too, so its errors are in the log before it is read.
    for (auto* display : displays)
        XSync (static_cast<Display*> (display), False);

    const auto unexpected = XErrorLog::unexpectedSince (mark);
    // Moved even on failure, so an error is reported by one check only.
    mark = XErrorLog::mark();

    if (unexpected.empty())
        return ::testing::AssertionSuccess();

    auto failure = ::testing::AssertionFailure() << unexpected.size() << " X error(s) arrived:";

    for (const auto& entry : unexpected)
        failure << "\n  " << XErrorLog::describe (entry);

    return failure;
}
