#pragma once

#include <string>
#include <sys/types.h>

/** An X server of this process's own (Xvfb), with a window manager (openbox) on it when asked, so
    that no other process's windows, focus or pointer can reach the screen a test looks at. The
    server picks a free display number itself (-displayfd), so servers started side by side never
    race for one. It ends with the object, and with the process however that ends (a crash or a
    kill by the test runner's timeout included): the kernel tells it when its parent is gone.

    Uses nothing of JUCE, so any executable can start one before its GUI connects. Construct and
    destroy on the main thread, before other threads start (it forks). */
class PrivateXServer
{
public:
    struct Screen
    {
        int width = 1280;
        int height = 1024;
        /** openbox on the screen, as on a user's desktop: frames, focus rules and the work area
            (_NET_WORKAREA) a window manager announces. Without one the screen is bare: no frame, no
            work area, and a window has the focus only when it takes it. */
        bool windowManager = false;

        bool operator== (const Screen& other) const
        {
            return width == other.width && height == other.height && windowManager == other.windowManager;
        }
    };

    /** Starts the server (and the window manager) and waits until it accepts connections. */
    explicit PrivateXServer (const Screen& screen);
    ~PrivateXServer();

    bool isRunning() const noexcept { return ! displayName.empty(); }

    /** ":N", the value for DISPLAY; empty when the server did not start. */
    const std::string& getDisplayName() const noexcept { return displayName; }

    /** Why the server or its window manager did not start (with what they wrote); empty if they did. */
    const std::string& getError() const noexcept { return error; }

private:
    pid_t server = 0, windowManager = 0;
    std::string displayName, error;

    bool startServer (const Screen& screen);
    bool startWindowManager();

    PrivateXServer (const PrivateXServer&) = delete;
    PrivateXServer& operator= (const PrivateXServer&) = delete;
};
