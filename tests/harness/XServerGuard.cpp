#include "harness/XServerGuard.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
    /** X clients connect to TCP port 6000 + the display number. */
    constexpr int firstXPort = 6000;
} // namespace

XServerGuard::XServerGuard()
{
    listener = socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0; // a free port, which no X server uses (they listen on no TCP port here)
    socklen_t length = sizeof (address);

    if (listener < 0
        || bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || listen (listener, 16) != 0
        || getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) != 0
        || ntohs (address.sin_port) <= firstXPort
        || pipe2 (wake, O_CLOEXEC) != 0)
    {
        if (listener >= 0)
            close (listener);

        listener = -1;
        return;
    }

    displayName = "127.0.0.1:" + std::to_string (ntohs (address.sin_port) - firstXPort);
    thread = std::thread ([this] { run(); });
}

XServerGuard::~XServerGuard()
{
    if (listener < 0)
        return;

    const char stop = 0;
    [[maybe_unused]] const auto written = write (wake[1], &stop, 1);
    thread.join();
    close (listener);
    close (wake[0]);
    close (wake[1]);
}

void XServerGuard::run()
{
    for (;;)
    {
        pollfd waits[2] = { { listener, POLLIN, 0 }, { wake[0], POLLIN, 0 } };

        if (poll (waits, 2, -1) < 0)
            continue;

        if (waits[1].revents != 0)
            return;

        // Closed before anything is answered: the client's XOpenDisplay fails at once.
        if (const auto client = accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC); client >= 0)
        {
            ++connections;
            close (client);
        }
    }
}
