#pragma once

/** Installs X error handlers that ignore errors. JUCE installs its own tolerant handlers only
    inside a JUCEApplication; without them an ordinary X error (a property set on a window that
    has gone, common under a bare Xvfb) ends the process. Call before JUCE's GUI starts. */
void installTolerantXErrorHandlers();
