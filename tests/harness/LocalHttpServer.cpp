#include "harness/LocalHttpServer.h"

#include <cerrno>
#include <csignal>

namespace
{
    // Waits and sleeps run in 20 ms slices, so stopping is noticed within about that time.
    constexpr int pollMs = 20;
    constexpr int requestReadTimeoutMs = 5000;
    // A head that grows past 64 KiB without a blank line is parsed as it stands.
    constexpr int maximumRequestHeadBytes = 64 * 1024;

    juce::String reasonPhrase (int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 204: return "No Content";
            case 301: return "Moved Permanently";
            case 302: return "Found";
            case 400: return "Bad Request";
            case 403: return "Forbidden";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            case 503: return "Service Unavailable";
            // Any other status still gets a reason phrase, so the status line keeps its form.
            default:  return "Status";
        }
    }

    bool writeAll (juce::StreamingSocket& socket, const juce::MemoryBlock& data)
    {
        auto* bytes = static_cast<const char*> (data.getData());
        auto remaining = (int) data.getSize();

        while (remaining > 0)
        {
            // Reading the request left the socket non-blocking: a large answer fills its buffer.
            const auto written = socket.write (bytes, remaining);

            // When the buffer is full, this waits up to 5 s for room and retries; any other
            // failure, or a write of zero bytes, ends the answer.
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            {
                if (socket.waitUntilReady (false, requestReadTimeoutMs) <= 0)
                    return false;

                continue;
            }

            if (written <= 0)
                return false;

            bytes += written;
            remaining -= written;
        }

        return true;
    }
} // namespace

LocalHttpServer::LocalHttpServer (Handler handlerToUse) : handler (std::move (handlerToUse))
{
    // A client that gives up (a cancelled request) closes its end while an answer still goes out:
    // writing to it must fail, not end the test process.
    std::signal (SIGPIPE, SIG_IGN);

    // Port 0 lets the system choose a free port. When listening fails, no thread starts.
    listening = listener.createListener (0, "127.0.0.1");

    if (! listening)
        return;

    boundPort = listener.getBoundPort();
    acceptThread = std::thread ([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer()
{
    stopping = true;
    // The signal wakes connections waiting on released, which then see stopping and return without
    // answering.
    released.signal();

    if (acceptThread.joinable())
        acceptThread.join();

    listener.close();

    // Threads are swapped out under the lock and joined outside it. A connection thread takes the
    // same lock to record its request, so joining while holding the lock could wait forever.
    std::vector<std::thread> running;
    {
        const std::lock_guard<std::mutex> guard (lock);
        running.swap (connections);
    }

    for (auto& thread : running)
        thread.join();
}

juce::String LocalHttpServer::url (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (boundPort) + path;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return received;
}

void LocalHttpServer::releaseHeldResponses()
{
    released.signal();
}

LocalHttpServer::Handler LocalHttpServer::always (Response response)
{
    return [response] (const Request&) { return response; };
}

void LocalHttpServer::acceptLoop()
{
    while (! stopping)
    {
        // Polling with a short timeout instead of blocking lets the loop notice stopping.
        if (listener.waitUntilReady (true, pollMs) <= 0)
            continue;

        std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());

        if (connection == nullptr)
            continue;

        const std::lock_guard<std::mutex> guard (lock);
        // The raw pointer moves into the thread, and serve takes ownership of it again.
        connections.emplace_back ([this, socket = connection.release()]
                                  {
                                      serve (std::unique_ptr<juce::StreamingSocket> (socket));
                                  });
    }
}

bool LocalHttpServer::waitOrStop (int milliseconds)
{
    // Returns false as soon as stopping is set and true once the whole time has passed. Each sleep
    // is capped at the time left; for example, 50 ms sleeps 20, 20 and then 10.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (! stopping && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (juce::jmin (pollMs, (int) (deadline - juce::Time::getMillisecondCounter())));

    return ! stopping;
}

void LocalHttpServer::serve (std::unique_ptr<juce::StreamingSocket> connection)
{
    // Read the request head (the checker sends GET requests without a body).
    juce::MemoryBlock head;
    const auto readStarted = juce::Time::getMillisecondCounter();

    for (;;)
    {
        const auto text = head.toString();

        // The head is complete once a blank line arrives; anything after it in the buffer is cut
        // off below.
        if (text.contains ("\r\n\r\n") || (int) head.getSize() > maximumRequestHeadBytes)
            break;

        // On shutdown, or after 5 s without a complete head, the connection is given up without an
        // answer, and the socket closes when it is destroyed.
        if (stopping || juce::Time::getMillisecondCounter() - readStarted > (juce::uint32) requestReadTimeoutMs)
            return;

        if (connection->waitUntilReady (true, pollMs) <= 0)
            continue;

        char buffer[4096];
        const auto got = connection->read (buffer, (int) sizeof (buffer), false);

        // A result of zero or less means the peer closed the connection or the read failed.
        if (got <= 0)
            return;

        head.append (buffer, (size_t) got);
    }

    const auto lines = juce::StringArray::fromLines (head.toString().upToFirstOccurrenceOf ("\r\n\r\n", false, false));
    // Space-separated tokens: for example, "GET /a/b HTTP/1.1" gives method GET and path /a/b. A
    // missing token reads as an empty string.
    const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", {});

    Request request;
    request.method = requestLine[0];
    request.path = requestLine[1];

    // Names and values are trimmed, and a repeated header keeps its last value.
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].containsChar (':'))
            request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                 lines[i].fromFirstOccurrenceOf (":", false, false).trim());

    {
        const std::lock_guard<std::mutex> guard (lock);
        // The request is recorded before the handler runs, so a test sees it even while its answer
        // is delayed or held.
        received.push_back (request);
    }

    const auto response = handler (request);

    // A delay cut short by shutdown sends nothing.
    if (response.delayMs > 0 && ! waitOrStop (response.delayMs))
        return;

    if (response.holdUntilReleased)
    {
        // This wait has no timeout; only releaseHeldResponses or the destructor ends it.
        released.wait (-1);

        if (stopping)
            return;
    }

    const auto bodyBytes = response.body.toUTF8();
    // Content-Length counts UTF-8 bytes, not characters; for example, a body of two three-byte
    // characters gives 6.
    const auto bodySize = (int) response.body.getNumBytesAsUTF8();

    juce::MemoryBlock out;
    auto headText = "HTTP/1.1 " + juce::String (response.status) + " " + reasonPhrase (response.status) + "\r\n"
                  + "Content-Type: " + response.contentType + "\r\n"
                  + "Content-Length: " + juce::String (bodySize) + "\r\n";

    for (const auto& name : response.headers.getAllKeys())
        headText << name << ": " << response.headers[name] << "\r\n";

    // Connection: close tells the client that no second request will come on this socket, which
    // matches the close below.
    headText << "Connection: close\r\n\r\n";
    out.append (headText.toRawUTF8(), headText.getNumBytesAsUTF8());

    // Trickling sends the head at once and then one body byte per interval, so a 100-byte body at
    // 10 ms takes about a second. A failed write or shutdown drops the rest.
    if (response.trickleIntervalMs > 0)
    {
        if (! writeAll (*connection, out))
            return;

        for (int i = 0; i < bodySize; ++i)
        {
            if (! waitOrStop (response.trickleIntervalMs))
                return;

            if (connection->write (bodyBytes.getAddress() + i, 1) != 1)
                return;
        }

        connection->close();
        return;
    }

    // Otherwise the head and body go out together in one writeAll.
    out.append (bodyBytes.getAddress(), (size_t) bodySize);

    writeAll (*connection, out);
    connection->close();
}
