#pragma once

#include <atomic>
#include <string>
#include <thread>

/** What DISPLAY names in a test process that has no X server of its own: a socket of this process
    (on the loopback interface) that takes every connection and closes it at once. No X client the
    process starts — a window, a pointer of the harness, a child process, a plug-in's window in a
    host — can reach a real screen, and every attempt is counted, so the test that made it can be
    told that it needs a server of its own. Uses nothing of JUCE. */
class XServerGuard
{
public:
    XServerGuard();
    ~XServerGuard();

    /** False when no socket could be opened (DISPLAY should then name nothing at all). */
    bool isListening() const noexcept { return listener >= 0; }

    /** "127.0.0.1:N", the value for DISPLAY. */
    const std::string& getDisplayName() const noexcept { return displayName; }

    /** Connections taken so far. Any thread. */
    int getConnectionCount() const noexcept { return connections.load(); }

private:
    int listener = -1, wake[2] = { -1, -1 };
    std::string displayName;
    std::atomic<int> connections { 0 };
    std::thread thread;

    void run();

    XServerGuard (const XServerGuard&) = delete;
    XServerGuard& operator= (const XServerGuard&) = delete;
};
