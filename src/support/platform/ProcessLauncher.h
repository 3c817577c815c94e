#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Starts a helper program (xdg-open, gdbus, ...) and learns how it ended without ever waiting for
    it on the calling thread.

    The program is started from an argument list, never through a shell, so nothing inside an
    argument (a link, a file name) can run a command. Its standard input and output are /dev/null,
    it inherits no open file of the host but those, runs with the default signal dispositions and
    an empty signal mask in a process group of its own.

    The child is watched from a timer on the message thread: a non-blocking waitpid for that child
    alone (never for the host's other children) reaps it when it ends, however long it runs, so no
    zombie is left behind. Children still running when the JUCE environment shuts down are left to
    the host process.

    Message thread only.
*/
class ProcessLauncher
{
public:
    enum class Outcome
    {
        notStarted,  ///< the program could not be started (not found, not executable)
        succeeded,   ///< it ended with exit code 0
        failed,      ///< it ended with another exit code, or by a signal
        stillRunning ///< it was still running when the allowed time was up (it is reaped later)
    };

    /** Starts arguments[0] (looked up in PATH) with the other arguments and returns at once.

        `onOutcome` runs exactly once, always later on the message thread (never inside this call):
        when the program ends, or with stillRunning once `settleMs` milliseconds have passed while
        it still runs. A negative `settleMs` waits for the end, however long it takes. */
    static void launch (const juce::StringArray& arguments, int settleMs, std::function<void (Outcome)> onOutcome);

    /** Children started here that have not been reaped yet. */
    static int unreapedChildCount();

private:
    ProcessLauncher() = delete;
};
