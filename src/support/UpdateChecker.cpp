#include "support/UpdateChecker.h"

#include "support/DebugLog.h"
#include "support/PreferencesFile.h"
#include "support/ProductInfo.h"

#include <juce_events/juce_events.h>

#include <mutex>
#include <vector>

namespace
{
    const juce::String logCategory ("update");

    // The body of a refused answer goes into the log (and so into feedback reports): keep it short.
    constexpr int maximumLoggedBodyLength = 300;

    void log (const juce::String& message)
    {
        DebugLog::instance().append (message, logCategory);
    }

    juce::String bodyForLog (const juce::String& body)
    {
        if (body.length() <= maximumLoggedBodyLength)
            return body;

        return body.substring (0, maximumLoggedBodyLength) + "...";
    }

    /** What is posted to the message thread: the result, and the test that decides at delivery
        whether anyone still wants it (the owner alive and the checker not closing). */
    class UpdateCheckDelivery final : public juce::CallbackMessage
    {
    public:
        UpdateCheckDelivery (std::function<bool()> stillWantedToUse,
                             UpdateChecker::Callback callbackToUse,
                             UpdateCheckResult resultToDeliver)
            : stillWanted (std::move (stillWantedToUse)),
              callback (std::move (callbackToUse)),
              result (std::move (resultToDeliver))
        {
        }

        void messageCallback() override
        {
            if (stillWanted())
                callback (result);
        }

    private:
        std::function<bool()> stillWanted;
        UpdateChecker::Callback callback;
        UpdateCheckResult result;
    };
} // namespace

//==============================================================================
/** Everything a check job touches. Jobs hold it by shared pointer, so it outlives the checker. */
struct UpdateChecker::SharedState
{
    explicit SharedState (Options optionsToUse) : options (std::move (optionsToUse)) {}

    /** A caller waiting for the running check's result. */
    struct Waiter
    {
        Callback callback;
        AliveFlag aliveFlag;
    };

    /** Posts the result to the waiter's callback, to be called on the message thread only while
        the waiter and the checker still want it. */
    static void answer (const std::shared_ptr<SharedState>& state, Waiter& waiter, UpdateCheckResult result)
    {
        auto stillWanted = [deliveryState = state, alive = waiter.aliveFlag]
        {
            return alive() && ! deliveryState->closing.load();
        };

        (new UpdateCheckDelivery (std::move (stillWanted), std::move (waiter.callback), std::move (result)))->post();
    }

    const Options options;

    // Joining a running check and the job's taking of the waiters happen under the lock, so a
    // caller joins either the check that answers it or a new one, never one that has already
    // answered.
    juce::CriticalSection waitersLock;
    std::vector<Waiter> waiters;          // under waitersLock
    std::atomic<bool> checking { false }; // set under waitersLock; read anywhere
    std::atomic<juce::int32> inFlightChecks { 0 };
    std::atomic<bool> closing { false };
    mutable FeedRequestCanceller canceller; // any thread; runCheck attaches its requests

    juce::StringArray feedAddresses() const
    {
        juce::StringArray addresses;

        // Used as given (not trimmed): it is a developer's override.
        if (const auto* fromEnvironment = std::getenv ("CUEWRIGHT_UPDATE_API"); fromEnvironment != nullptr && *fromEnvironment != 0)
            addresses.add (juce::String (juce::CharPointer_UTF8 (fromEnvironment)));

        addresses.addArray (options.builtInFeeds);
        return addresses;
    }

    UpdateCheckResult runCheck (const juce::String& currentVersion) const
    {
        UpdateCheckResult result;
        std::optional<UpdateInfo> release;

        for (const auto& address : feedAddresses())
        {
            // A closing checker asks no further address; its request in flight was cancelled.
            if (closing.load())
                return result;

            if ((release = fetchRelease (address, options.requestTimeoutMs, &canceller)).has_value())
                break;
        }

        if (! release.has_value())
        {
            log ("Update check: no releases in response");
            return result;
        }

        result.ok = true;
        result.latest = *release;

        const auto comparison = compareVersions (result.latest.version, currentVersion);
        result.updateAvailable = comparison > 0;

        if (comparison > 0 && result.latest.downloadUrl.isEmpty())
        {
            result.updateAvailable = false;
            log ("Server has v" + result.latest.version + " but no Windows installer; not prompting");
        }

        if (result.updateAvailable)
            log ("Update available: " + result.latest.version);
        else
            log ("Up to date (" + currentVersion + ", latest " + result.latest.version + ")");

        return result;
    }
};

//==============================================================================
juce::StringArray UpdateChecker::Options::defaultBuiltInFeeds()
{
    // Test runs and offline set-ups set CUEWRIGHT_UPDATE_OFFLINE so that no built-in address is
    // ever asked; "CUEWRIGHT_UPDATE_API" still is.
    const auto offline = juce::SystemStats::getEnvironmentVariable ("CUEWRIGHT_UPDATE_OFFLINE", {}).trim();

    if (offline.isNotEmpty() && offline != "0")
        return {};

    return ProductInfo::builtInUpdateFeeds();
}

UpdateChecker::UpdateChecker() : UpdateChecker (Options {}) {}

UpdateChecker::UpdateChecker (Options options)
    : state (std::make_shared<SharedState> (std::move (options)))
{
    loadUpdatePrefs();
}

UpdateChecker::~UpdateChecker()
{
    state->closing = true;
    state->canceller.cancel();
}

bool UpdateChecker::startCheck (const juce::String& currentVersion, Callback callback, AliveFlag aliveFlag)
{
    if (! callback)
        return false;

    // Without a way to tell whether the caller still exists the result could reach a dead object.
    jassert (aliveFlag != nullptr);

    if (state->closing.load() || ! aliveFlag)
        return false;

    // A build without a feed address (and no "CUEWRIGHT_UPDATE_API") asks nobody, not even a
    // name server: the caller learns that there is no update source.
    if (state->feedAddresses().isEmpty())
    {
        log ("Update check skipped: this build has no update source");
        SharedState::Waiter waiter { std::move (callback), std::move (aliveFlag) };
        UpdateCheckResult noSource;
        noSource.hasSource = false;
        SharedState::answer (state, waiter, noSource);
        return true;
    }

    {
        const juce::ScopedLock sl (state->waitersLock);
        state->waiters.push_back ({ std::move (callback), std::move (aliveFlag) });

        // A check is running: its result answers this caller too.
        if (state->checking.load())
            return true;

        state->checking = true;
    }

    ++state->inFlightChecks;

    auto job = [jobState = state, currentVersion]() mutable
    {
        runCheckJob (std::move (jobState), currentVersion);
    };

    const auto& launcher = state->options.launcher;
    const auto started = launcher ? launcher (std::move (job)) : jobThreads.launch (std::move (job));

    if (! started)
    {
        log ("Update check failed: could not start the check thread");

        // startCheck runs on the message thread only: nobody else joined the check that never ran.
        std::vector<SharedState::Waiter> unanswered;

        {
            const juce::ScopedLock sl (state->waitersLock);
            unanswered.swap (state->waiters);
            state->checking = false;
            --state->inFlightChecks;
        }

        // The caller still gets an answer (a failed check), so nothing waits for one forever.
        for (auto& waiter : unanswered)
            SharedState::answer (state, waiter, UpdateCheckResult {});
    }

    return started;
}

void UpdateChecker::runCheckJob (std::shared_ptr<SharedState> jobState, const juce::String& currentVersion)
{
    auto result = jobState->runCheck (currentVersion);

    // The check counts as running until every waiter's answer is posted: whoever sees it finished
    // can rely on the result being in the message queue. A caller joining meanwhile gets the same
    // result.
    for (;;)
    {
        std::vector<SharedState::Waiter> answered;

        {
            const juce::ScopedLock sl (jobState->waitersLock);
            answered.swap (jobState->waiters);

            if (answered.empty())
            {
                jobState->checking = false;
                break;
            }
        }

        for (auto& waiter : answered)
            if (waiter.aliveFlag() && ! jobState->closing.load())
                SharedState::answer (jobState, waiter, result);
    }

    --jobState->inFlightChecks;
}

void UpdateChecker::shutdown()
{
    state->closing = true;

    // A feed that trickles its answer, or a port that never answers, would keep the check (and
    // whoever closes the window) waiting for every address in turn: stop the request now.
    state->canceller.cancel();

    const auto started = juce::Time::getMillisecondCounter();
    const auto limit = (juce::uint32) juce::jmax (0, state->options.shutdownWaitMs);

    while (state->inFlightChecks.load() > 0 && juce::Time::getMillisecondCounter() - started < limit)
        juce::Thread::sleep (5);

    // A job that has ended is only a few instructions from its thread's end: join it, so that no
    // thread runs on once the owner (and perhaps the module) is gone.
    if (state->inFlightChecks.load() == 0)
        jobThreads.joinAll (1000);
}

void UpdateChecker::reopen()
{
    state->canceller.reset();
    state->closing = false;
}

bool UpdateChecker::isShutDown() const noexcept
{
    return state->closing.load();
}

bool UpdateChecker::isChecking() const noexcept
{
    return state->checking.load();
}

juce::int32 UpdateChecker::getInFlightChecks() const noexcept
{
    return state->inFlightChecks.load();
}

UpdateCheckResult UpdateChecker::runCheck (const juce::String& currentVersion) const
{
    return state->runCheck (currentVersion);
}

juce::StringArray UpdateChecker::feedAddresses() const
{
    return state->feedAddresses();
}

void UpdateChecker::setSkippedVersion (const juce::String& version)
{
    skippedVersion = normalizeVersion (version);
    saveUpdatePrefs (skippedVersion);
}

void UpdateChecker::loadUpdatePrefs()
{
    const auto root = PreferencesFile::readObject (updatePrefsFile());

    if (! root.has_value())
        return;

    skippedVersion = normalizeVersion (root->getProperty ("skippedVersion", juce::var()).toString());
}

//==============================================================================
std::optional<UpdateInfo> fetchRelease (const juce::String& url, int timeoutMs, FeedRequestCanceller* canceller)
{
    if (! isAllowedFeedAddress (url))
    {
        log ("Update check refused address (https only, http only to this machine): " + url);
        return std::nullopt;
    }

    // No redirect is followed: one could lead from https to plain http, or from the loopback test
    // address to anywhere, past the address rules above. A redirect fails the check like any
    // status outside 200-299.
    juce::WebInputStream stream (juce::URL (url), false);
    stream.withExtraHeaders ("Accept: application/json\r\nUser-Agent: Cuewright-Update/1\r\n")
        .withConnectionTimeout (timeoutMs)
        .withNumRedirectsToFollow (0);

    struct Attachment
    {
        Attachment (FeedRequestCanceller* c, juce::WebInputStream& s) : canceller (c), attached (c == nullptr || c->attach (&s)) {}
        ~Attachment()
        {
            if (canceller != nullptr)
                canceller->detach();
        }

        FeedRequestCanceller* canceller;
        bool attached;
    };

    const auto wasCancelled = [canceller] { return canceller != nullptr && canceller->isCancelled(); };
    const auto stopped = [&url]
    {
        log ("Update check stopped: the checker is closing (" + url + ")");
        return std::nullopt;
    };

    juce::MemoryBlock body;
    int status = 0;

    {
        const Attachment attachment (canceller, stream);

        if (! attachment.attached)
            return stopped();

        if (! stream.connect (nullptr) || stream.isError())
        {
            if (wasCancelled())
                return stopped();

            log ("Update check failed: no connection (" + url + ")");
            return std::nullopt;
        }

        status = stream.getStatusCode();
        stream.readIntoMemoryBlock (body, maximumReleaseFeedBytes);
    }

    if (wasCancelled())
        return stopped();

    const auto text = juce::String::createStringFromData (body.getData(), (int) body.getSize()).trim();

    if (status < 200 || status > 299)
    {
        log ("Update check HTTP " + juce::String (status) + " (" + url + "): " + bodyForLog (text));
        return std::nullopt;
    }

    juce::String error;
    auto release = parseReleaseFeedBody (text, error);

    if (error.isNotEmpty())
        log ("Update check parse error: " + error);

    return release;
}

juce::File updatePrefsFile()
{
    return PreferencesFile::locate ("update-prefs.json");
}

void saveUpdatePrefs (const juce::String& skippedVersion)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("skippedVersion", skippedVersion);
    PreferencesFile::writeOnOneLine (updatePrefsFile(), juce::var (object.release()));
}
