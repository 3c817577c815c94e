#pragma once

#include "support/FeedRequestCanceller.h"
#include "support/JobThreads.h"
#include "support/ReleaseFeed.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

/** Asks the release feed whether a release newer than the running version exists, one check at a
    time on a thread of its own, and remembers the version the user chose to skip
    ("update-prefs.json").

    A check job holds the checker's shared state, never the checker itself: when shutdown gave up
    waiting and the checker (and its processor) are gone, a late job still finds valid state,
    sees that the checker is closing and delivers nothing.

    Threads: startCheck, shutdown, the skipped-version accessors and the delivery of results run on
    the message thread (shutdown also on the thread destroying the processor). runCheck and
    fetchRelease block on the network and belong on a background thread.
*/
class UpdateChecker
{
public:
    using Callback = std::function<void (UpdateCheckResult)>;

    /** True while the owner of the callback is alive; asked on the job thread before posting and on
        the message thread before calling back. Must hold its state by value or shared pointer. */
    using AliveFlag = std::function<bool()>;

    /** Starts a job; false when no thread could be started. */
    using Launcher = std::function<bool (std::function<void()>)>;

    static constexpr int defaultRequestTimeoutMs = 5000;
    static constexpr int defaultShutdownWaitMs = 6000;

    struct Options
    {
        /** Asked in this order after the "CUEWRIGHT_UPDATE_API" address. */
        juce::StringArray builtInFeeds = defaultBuiltInFeeds();
        int requestTimeoutMs = defaultRequestTimeoutMs;  ///< connection and stall time-out per address
        int shutdownWaitMs = defaultShutdownWaitMs;      ///< how long shutdown waits for jobs
        Launcher launcher; ///< empty: a thread of the checker's own, joined when it ends

        /** The build's feed addresses; none while the environment variable
            "CUEWRIGHT_UPDATE_OFFLINE" is set to anything but "" or "0". */
        static juce::StringArray defaultBuiltInFeeds();
    };

    /** Loads the skipped version. */
    UpdateChecker();
    explicit UpdateChecker (Options options);

    /** Closes the checker and cancels its request in flight (no waiting): a job still running
        delivers nothing. */
    ~UpdateChecker();

    /** Starts a check, or joins the one already running: every caller waiting on a check gets its
        result (one request to the feed answers them all). Nothing happens when the callback is
        empty or the checker is closing; when no thread could be started the callback gets a failed
        result (not ok); when there is no feed address to ask, no thread is started and the
        callback gets a result saying so (not hasSource). Each callback gets its result on the
        message thread, only while its own alive flag holds and the checker is not closing.
        Returns whether a check runs for the callback. Message thread. */
    bool startCheck (const juce::String& currentVersion, Callback callback, AliveFlag aliveFlag);

    /** Refuses new checks and deliveries from now on (until reopen), cancels the request in
        flight and waits at most shutdownWaitMs for jobs in flight (6000 ms unless the options say
        otherwise); returns either way. */
    void shutdown();

    /** Accepts checks again after shutdown: the host opened a new window on the same processor.
        What callers asked before shutdown is still filtered by their own alive flags.
        Message thread. */
    void reopen();

    bool isShutDown() const noexcept;

    /** A check job is running. Any thread. */
    bool isChecking() const noexcept;

    /** Started check jobs that have not finished. Any thread. */
    juce::int32 getInFlightChecks() const noexcept;

    /** Asks the feed addresses in order and compares the first release with the running version;
        logs under "update". Blocks for up to the request time-out per address. Any thread. */
    UpdateCheckResult runCheck (const juce::String& currentVersion) const;

    /** "CUEWRIGHT_UPDATE_API" when set and not empty (unchanged), then the built-in feeds. */
    juce::StringArray feedAddresses() const;

    /** The normalised version the user chose to skip; empty when none. Message thread. */
    juce::String getSkippedVersion() const { return skippedVersion; }

    /** Stores the normalised version and writes "update-prefs.json" (failure ignored). Message thread. */
    void setSkippedVersion (const juce::String& version);

    /** Reads "update-prefs.json"; a missing or unparsable file leaves the skipped version as it is. */
    void loadUpdatePrefs();

private:
    struct SharedState;

    static void runCheckJob (std::shared_ptr<SharedState> state, const juce::String& currentVersion);

    std::shared_ptr<SharedState> state;
    juce::String skippedVersion; // message thread
    JobThreads jobThreads;       // the check jobs' threads (unless the options launch them)

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};

/** Asks one address for the latest release (GET, JSON headers, the given time-out). Logs why
    nothing came back under "update"; an address that is neither https nor loopback http is not
    asked. No redirect is followed (it could lead past those address rules): a redirect is logged
    and gives nothing, like any status outside 200-299. A canceller, when given, can stop the
    request from another thread. Blocking; any thread but the message thread. */
std::optional<UpdateInfo> fetchRelease (const juce::String& url,
                                        int timeoutMs = UpdateChecker::defaultRequestTimeoutMs,
                                        FeedRequestCanceller* canceller = nullptr);

/** Full path of "update-prefs.json" in the "Cuewright" application-data folder; a default File
    when there is no application-data folder. */
juce::File updatePrefsFile();

/** Writes {"skippedVersion": "<version>"} on one line through a temporary file; failures ignored. */
void saveUpdatePrefs (const juce::String& skippedVersion);
