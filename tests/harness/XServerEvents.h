#pragma once

/** The X server's events for the test's windows, handled when a test says so rather than at
    some later turn of the message loop. Message thread. */
namespace XServerEvents
{
/** Waits until the server has answered everything asked of it so far, so that every event it
    sent before (focus given or taken, windows shown) has reached the window system, and hands
    them all to JUCE now. */
void handleEverythingSentSoFar();

/** A round trip on JUCE's own X connection, as any request that waits for a reply makes: what
    the server sent before is read into Xlib's queue, and left there for JUCE to handle. */
void readEverythingSentSoFar();
} // namespace XServerEvents
