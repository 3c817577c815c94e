#include "support/UpdateChecker.h"

#include "support/DebugLog.h"
#include "support/PreferencesFile.h"
#include "support/ProductInfo.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace
{
    const juce::String logCategory ("update");

    // A release feed answers with a few kilobytes; anything beyond this is not a release.
    constexpr int maximumResponseBytes = 1024 * 1024;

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

    const Options options;

    // Joining a running check and the job's taking of the waiters happen under the lock, so a
    // caller joins either the check that answers it or a new one, never one that has already
    // answered.
    juce::CriticalSection waitersLock;
    std::vector<Waiter> waiters;          // under waitersLock
    std::atomic<bool> checking { false }; // set under waitersLock; read anywhere
    std::atomic<juce::int32> inFlightChecks { 0 };
    std::atomic<bool> closing { false };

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
            if ((release = fetchRelease (address, options.requestTimeoutMs)).has_value())
                break;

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
}

bool UpdateChecker::startCheck (const juce::String& currentVersion, Callback callback, AliveFlag aliveFlag)
{
    if (! callback)
        return false;

    // Without a way to tell whether the caller still exists the result could reach a dead object.
    jassert (aliveFlag != nullptr);

    if (state->closing.load() || ! aliveFlag)
        return false;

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
    const auto started = launcher ? launcher (std::move (job)) : juce::Thread::launch (std::move (job));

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
        {
            auto stillWanted = [deliveryState = state, alive = waiter.aliveFlag]
            {
                return alive() && ! deliveryState->closing.load();
            };

            (new UpdateCheckDelivery (std::move (stillWanted), std::move (waiter.callback), UpdateCheckResult {}))->post();
        }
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
        {
            if (! waiter.aliveFlag() || jobState->closing.load())
                continue;

            auto stillWanted = [deliveryState = jobState, alive = waiter.aliveFlag]
            {
                return alive() && ! deliveryState->closing.load();
            };

            (new UpdateCheckDelivery (std::move (stillWanted), std::move (waiter.callback), result))->post();
        }
    }

    --jobState->inFlightChecks;
}

void UpdateChecker::shutdown()
{
    state->closing = true;

    const auto started = juce::Time::getMillisecondCounter();
    const auto limit = (juce::uint32) juce::jmax (0, state->options.shutdownWaitMs);

    while (state->inFlightChecks.load() > 0 && juce::Time::getMillisecondCounter() - started < limit)
        juce::Thread::sleep (5);
}

void UpdateChecker::reopen()
{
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
std::optional<UpdateInfo> fetchRelease (const juce::String& url, int timeoutMs)
{
    if (! isAllowedFeedAddress (url))
    {
        log ("Update check refused address (https only, http only to this machine): " + url);
        return std::nullopt;
    }

    int status = 0;
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withExtraHeaders ("Accept: application/json\r\nUser-Agent: Cuewright-Update/1\r\n")
                             .withConnectionTimeoutMs (timeoutMs)
                             .withStatusCode (&status);

    const auto stream = juce::URL (url).createInputStream (options);

    if (stream == nullptr)
    {
        log ("Update check failed: no connection (" + url + ")");
        return std::nullopt;
    }

    juce::MemoryBlock body;
    stream->readIntoMemoryBlock (body, maximumResponseBytes);
    const auto text = juce::String::createStringFromData (body.getData(), (int) body.getSize()).trim();

    if (status < 200 || status > 299)
    {
        log ("Update check HTTP " + juce::String (status) + " (" + url + "): " + bodyForLog (text));
        return std::nullopt;
    }

    juce::var json;

    if (const auto parsed = juce::JSON::parse (text, json); parsed.failed())
    {
        log ("Update check parse error: " + parsed.getErrorMessage());
        return std::nullopt;
    }

    return parseReleaseJson (json);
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
