#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/** A small HTTP/1.1 server on 127.0.0.1 for tests: it listens on a free port, answers each request
    on a thread of its own with whatever the handler returns, and records the requests it got.
    One request per connection ("Connection: close"); no TLS, no chunked bodies.

    A response can be delayed, or held until releaseHeldResponses() (or the server's destruction),
    to stand in for a slow or hanging server.
*/
class LocalHttpServer
{
public:
    struct Request
    {
        juce::String method;
        juce::String path;                ///< as sent, with its query
        juce::StringPairArray headers;    ///< names as sent; look-ups ignore case
    };

    struct Response
    {
        int status = 200;
        juce::String body;
        juce::String contentType { "application/json" };
        int delayMs = 0;                  ///< wait this long before answering
        bool holdUntilReleased = false;   ///< send nothing until releaseHeldResponses()
        juce::StringPairArray headers;    ///< more header lines, e.g. "Location" for a redirect

        /** When above 0: the head goes out at once, then the body one byte at a time with this
            many milliseconds between bytes (a feed that trickles its answer). */
        int trickleIntervalMs = 0;
    };

    using Handler = std::function<Response (const Request&)>;

    explicit LocalHttpServer (Handler handler);

    /** Releases held responses, stops listening and waits for every connection thread. */
    ~LocalHttpServer();

    /** False when no port could be opened. */
    bool isListening() const noexcept { return listening; }

    int port() const noexcept { return boundPort; }

    /** "http://127.0.0.1:<port>" followed by the path (which should start with "/"). */
    juce::String url (const juce::String& path) const;

    /** The requests received so far, in order of arrival. Any thread. */
    std::vector<Request> requests() const;

    /** Lets every held response (and those held later) go out. */
    void releaseHeldResponses();

    /** A handler that always answers with the same response. */
    static Handler always (Response response);

private:
    void acceptLoop();
    void serve (std::unique_ptr<juce::StreamingSocket> connection);
    bool waitOrStop (int milliseconds);

    Handler handler;
    juce::StreamingSocket listener;
    bool listening = false;
    int boundPort = 0;

    std::atomic<bool> stopping { false };
    juce::WaitableEvent released { true };

    mutable std::mutex lock;
    std::vector<Request> received;          // under lock
    std::vector<std::thread> connections;   // under lock
    std::thread acceptThread;

    JUCE_DECLARE_NON_COPYABLE (LocalHttpServer)
};
