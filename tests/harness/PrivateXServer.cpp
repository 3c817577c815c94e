#include "harness/PrivateXServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
    using Clock = std::chrono::steady_clock;

    /** A busy machine starts an Xvfb in well under ten seconds; this is for a stuck one. */
    constexpr auto startTimeout = std::chrono::seconds (60);

    int millisecondsLeft (Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        return left > 0 ? (int) left : 0;
    }

    /** What a child wrote to its standard streams (kept in memory, read only when it failed). */
    std::string readLog (int fd)
    {
        std::string text;
        char buffer[4096];
        lseek (fd, 0, SEEK_SET);

        for (ssize_t n; (n = read (fd, buffer, sizeof (buffer))) > 0;)
            text.append (buffer, (size_t) n);

        return text;
    }

    /** Starts `arguments` with `environment`, its output into `logFd` and `keepOpen` (when not -1)
        inherited. The child gets SIGTERM when this process ends, whichever way it ends, so no
        server or window manager is ever left behind. The caller is still single-threaded. */
    pid_t spawn (const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int logFd, int keepOpen)
    {
        std::vector<char*> argv, envp;

        for (const auto& a : arguments)
            argv.push_back (const_cast<char*> (a.c_str()));

        for (const auto& e : environment)
            envp.push_back (const_cast<char*> (e.c_str()));

        argv.push_back (nullptr);
        envp.push_back (nullptr);

        const auto parent = getpid();
        const auto child = fork();

        if (child != 0)
            return child;

        // Only async-signal-safe calls from here on.
        prctl (PR_SET_PDEATHSIG, SIGTERM);

        if (getppid() != parent)
            _exit (1);

        const auto devNull = open ("/dev/null", O_RDONLY);
        dup2 (devNull, 0);
        dup2 (logFd, 1);
        dup2 (logFd, 2);

        if (keepOpen >= 0)
            fcntl (keepOpen, F_SETFD, 0);

        execvpe (argv[0], argv.data(), envp.data());
        _exit (127);
    }

    /** Ends the child: SIGTERM, then SIGKILL if it has not gone after a few seconds. */
    void stop (pid_t child)
    {
        if (child <= 0)
            return;

        kill (child, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds (5);

        while (waitpid (child, nullptr, WNOHANG) == 0)
        {
            if (Clock::now() > deadline)
            {
                kill (child, SIGKILL);
                waitpid (child, nullptr, 0);
                return;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    std::vector<std::string> environmentWith (const std::string& variable, const std::string& value)
    {
        std::vector<std::string> environment;
        const auto prefix = variable + "=";

        for (auto** e = environ; *e != nullptr; ++e)
            if (std::strncmp (*e, prefix.c_str(), prefix.size()) != 0)
                environment.emplace_back (*e);

        environment.push_back (prefix + value);
        return environment;
    }

    bool rootHasProperty (Display* display, Atom property)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        const auto status = XGetWindowProperty (display, DefaultRootWindow (display), property, 0, 1, False, AnyPropertyType,
                                                &type, &format, &items, &remaining, &data);

        if (data != nullptr)
            XFree (data);

        return status == Success && type != None;
    }
} // namespace

PrivateXServer::PrivateXServer (const Screen& screen)
{
    if (startServer (screen) && screen.windowManager && ! startWindowManager())
    {
        stop (windowManager);
        stop (server);
        windowManager = server = 0;
        displayName.clear();
    }
}

PrivateXServer::~PrivateXServer()
{
    stop (windowManager);
    stop (server);
}

bool PrivateXServer::startServer (const Screen& screen)
{
    int ready[2];
    const auto log = memfd_create ("xvfb-output", MFD_CLOEXEC);

    if (log < 0 || pipe2 (ready, O_CLOEXEC) != 0)
    {
        error = std::string ("no pipe for Xvfb: ") + std::strerror (errno);
        return false;
    }

    // Xvfb writes its display number to `ready` once it takes connections. -noreset: the root
    // window's properties stay when the last client goes.
    const auto size = std::to_string (screen.width) + "x" + std::to_string (screen.height) + "x24";
    server = spawn ({ "Xvfb", "-displayfd", std::to_string (ready[1]), "-screen", "0", size, "-nolisten", "tcp", "-noreset" },
                    environmentWith ("DISPLAY", ""), log, ready[1]);
    close (ready[1]);

    std::string number;
    const auto deadline = Clock::now() + startTimeout;

    while (server > 0 && (number.empty() || number.back() != '\n'))
    {
        pollfd wait { ready[0], POLLIN, 0 };

        if (poll (&wait, 1, millisecondsLeft (deadline)) <= 0)
            break;

        char c = 0;

        if (read (ready[0], &c, 1) != 1)
            break; // Xvfb ended without a display

        number += c;
    }

    close (ready[0]);

    if (number.size() < 2 || number.back() != '\n')
    {
        stop (server);
        server = 0;
        error = "Xvfb did not start within " + std::to_string (startTimeout.count()) + " s: " + readLog (log);
        close (log);
        return false;
    }

    close (log);
    displayName = ":" + number.substr (0, number.size() - 1);
    return true;
}

bool PrivateXServer::startWindowManager()
{
    auto* display = XOpenDisplay (displayName.c_str());

    if (display == nullptr)
    {
        error = "cannot connect to the new X server " + displayName;
        return false;
    }

    // Running once it has claimed the screen and announced its work area on the root window.
    XSelectInput (display, DefaultRootWindow (display), PropertyChangeMask);
    const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto workArea = XInternAtom (display, "_NET_WORKAREA", False);
    XSync (display, False);

    const auto log = memfd_create ("openbox-output", MFD_CLOEXEC);
    windowManager = spawn ({ "openbox", "--sm-disable" }, environmentWith ("DISPLAY", displayName), log, -1);

    const auto deadline = Clock::now() + startTimeout;
    bool running = false;

    while (! (running = rootHasProperty (display, check) && rootHasProperty (display, workArea)))
    {
        if (waitpid (windowManager, nullptr, WNOHANG) != 0)
        {
            windowManager = 0; // it ended
            break;
        }

        // Each property it sets on the root window wakes this up; the time limit is for a stuck one.
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }

        pollfd wait { ConnectionNumber (display), POLLIN, 0 };

        if (poll (&wait, 1, std::min (100, millisecondsLeft (deadline))) < 0 || Clock::now() > deadline)
            break;
    }

    XCloseDisplay (display);

    if (! running)
        error = "openbox did not start on " + displayName + ": " + readLog (log);

    close (log);
    return running;
}
