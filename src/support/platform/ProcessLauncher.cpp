#include "support/platform/ProcessLauncher.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using Outcome = ProcessLauncher::Outcome;

/** Poll intervals: quick while someone waits for an outcome, slow for children whose outcome
    was already reported (a mail client that keeps xdg-open running for hours). */
constexpr int waitingPollMs = 20;
constexpr int reapingPollMs = 500;

/** The children started by ProcessLauncher, polled on the message thread. Deleted when the
    JUCE environment shuts down; created again if a launch comes after that. */
class ChildWatcher final : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    static ChildWatcher& instance()
    {
        if (current == nullptr)
            current = new ChildWatcher();

        return *current;
    }

    ~ChildWatcher() override
    {
        stopTimer();
        current = nullptr;
    }

    void watch (pid_t pid, int settleMs, std::function<void (Outcome)> onOutcome)
    {
        children.push_back ({ pid, juce::Time::getMillisecondCounter(), settleMs, std::move (onOutcome), false });
        schedule();
    }

    int count() const noexcept { return (int) children.size(); }

private:
    struct Child
    {
        pid_t pid = 0;
        juce::uint32 startedMs = 0;
        int settleMs = -1;
        std::function<void (Outcome)> onOutcome;
        bool reported = false;
    };

    ChildWatcher() = default;

    void schedule()
    {
        if (children.empty())
        {
            stopTimer();
            return;
        }

        const auto someoneWaits = std::any_of (children.begin(), children.end(), [] (const Child& c)
                                               { return ! c.reported; });
        const auto interval = someoneWaits ? waitingPollMs : reapingPollMs;

        if (getTimerInterval() != interval)
            startTimer (interval);
    }

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounter();
        std::vector<std::pair<std::function<void (Outcome)>, Outcome>> due;

        for (auto it = children.begin(); it != children.end();)
        {
            int status = 0;
            const auto reaped = ::waitpid (it->pid, &status, WNOHANG);

            // ECHILD: the host ignores SIGCHLD or reaped it itself; the program did start and
            // nothing says it failed.
            if (reaped == it->pid || (reaped < 0 && errno == ECHILD))
            {
                const auto ok = reaped < 0 || (WIFEXITED (status) && WEXITSTATUS (status) == 0);

                if (! it->reported && it->onOutcome != nullptr)
                    due.emplace_back (std::move (it->onOutcome), ok ? Outcome::succeeded : Outcome::failed);

                it = children.erase (it);
                continue;
            }

            if (! it->reported && it->settleMs >= 0 && now - it->startedMs >= (juce::uint32) it->settleMs)
            {
                it->reported = true;

                if (it->onOutcome != nullptr)
                    due.emplace_back (std::move (it->onOutcome), Outcome::stillRunning);

                it->onOutcome = nullptr;
            }

            ++it;
        }

        schedule();

        // Called after the list is settled: a callback may launch the next program.
        for (auto& [callback, outcome] : due)
            callback (outcome);
    }

    std::vector<Child> children;
    static ChildWatcher* current;
};

ChildWatcher* ChildWatcher::current = nullptr;

void reportLater (std::function<void (Outcome)> onOutcome, Outcome outcome)
{
    if (onOutcome != nullptr)
        juce::MessageManager::callAsync ([onOutcome = std::move (onOutcome), outcome]
                                         { onOutcome (outcome); });
}

/** Starts the program; 0 when it could not be started. */
pid_t spawn (const juce::StringArray& arguments)
{
    std::vector<std::string> strings;

    for (const auto& argument : arguments)
        strings.push_back (argument.toStdString());

    std::vector<char*> argv;

    for (auto& s : strings)
        argv.push_back (s.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init (&actions);
    posix_spawnattr_init (&attributes);

    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The host's audio devices, sockets and files stay the host's.
    posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);
#endif

    // A host may block or ignore signals on its threads; the helper starts clean, and in a
    // process group of its own, so a signal for the host's group does not reach it.
    sigset_t noSignals, allSignals;
    sigemptyset (&noSignals);
    sigfillset (&allSignals);
    sigdelset (&allSignals, SIGKILL);
    sigdelset (&allSignals, SIGSTOP);
    posix_spawnattr_setsigmask (&attributes, &noSignals);
    posix_spawnattr_setsigdefault (&attributes, &allSignals);
    posix_spawnattr_setpgroup (&attributes, 0);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = 0;
    const auto result = posix_spawnp (&pid, argv[0], &actions, &attributes, argv.data(), environ);

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);

    return result == 0 ? pid : 0;
}
} // namespace

void ProcessLauncher::launch (const juce::StringArray& arguments, int settleMs, std::function<void (Outcome)> onOutcome)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (arguments.isEmpty() || arguments[0].isEmpty())
    {
        reportLater (std::move (onOutcome), Outcome::notStarted);
        return;
    }

    const auto pid = spawn (arguments);

    if (pid <= 0)
    {
        reportLater (std::move (onOutcome), Outcome::notStarted);
        return;
    }

    ChildWatcher::instance().watch (pid, settleMs, std::move (onOutcome));
}

int ProcessLauncher::unreapedChildCount()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return ChildWatcher::instance().count();
}
