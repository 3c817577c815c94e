// JUCE's own message thread for Linux plug-ins, run as a plug-in runs it: the process's main
// thread stands for the host, which never runs JUCE's message loop, and the plug-in message thread
// (the one an LV2 instance keeps while its window is closed) dispatches JUCE's messages. Prints
// what a test needs to judge it, one "name value" line each:
//
//   idle-wakeups N      voluntary context switches of the message thread over half a second
//                       in which nothing was posted
//   message-ms N        time from posting a message until it ran on the message thread
//   timer-callbacks N   callbacks of a 20 ms timer in half a second
//   stop-ms N           time stop() took with the thread idle (a host opening an LV2 window)
//   restart-message-ms N a message posted after the thread started again
//   destroy-ms N        time the last owner took to end the thread (a host unloading the module)
//
// Every wait is bounded: a message that never runs is reported as -1.

// The header uses JUCE's X window system, as the plug-in wrappers that include it do.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include <atomic>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
long voluntarySwitches (long threadId)
{
    std::ifstream status ("/proc/self/task/" + std::to_string (threadId) + "/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
            return std::stol (line.substr (line.find (':') + 1));

    return -1;
}

double now() { return juce::Time::getMillisecondCounterHiRes(); }

/** Posts a call to the message thread and waits up to five seconds for it to run; the time it took,
    or -1. */
double postAndWait (std::function<void()> call = {})
{
    auto ran = std::make_shared<juce::WaitableEvent>();
    const auto start = now();

    juce::MessageManager::callAsync ([ran, call]
                                     {
                                         if (call)
                                             call();
                                         ran->signal(); });

    return ran->wait (5000) ? now() - start : -1.0;
}

struct CountingTimer : juce::Timer
{
    std::atomic<int> callbacks { 0 };
    void timerCallback() override { ++callbacks; }
};
} // namespace

int main()
{
    // What an LV2 instance holds: JUCE initialised, then the shared plug-in message thread.
    juce::ScopedJuceInitialiser_GUI juce;
    auto thread = std::make_unique<juce::SharedResourcePointer<juce::MessageThread>>();

    std::atomic<long> messageThreadId { 0 };
    postAndWait ([&] { messageThreadId = (long) syscall (SYS_gettid); });

    if (messageThreadId == 0)
    {
        std::cout << "no-message-thread" << std::endl;
        return 1;
    }

    // Settled: nothing is posted for half a second.
    juce::Thread::sleep (200);
    const auto before = voluntarySwitches (messageThreadId);
    juce::Thread::sleep (500);
    std::cout << "idle-wakeups " << voluntarySwitches (messageThreadId) - before << std::endl;

    std::cout << "message-ms " << postAndWait() << std::endl;

    CountingTimer timer;
    postAndWait ([&] { timer.startTimer (20); });
    juce::Thread::sleep (500);
    postAndWait ([&] { timer.stopTimer(); });
    std::cout << "timer-callbacks " << timer.callbacks.load() << std::endl;

    // A host opening an LV2 window stops the thread and drives the messages itself; closing the
    // window starts the thread again.
    juce::Thread::sleep (200);
    auto start = now();
    (*thread)->stop();
    std::cout << "stop-ms " << now() - start << std::endl;

    (*thread)->start();
    std::cout << "restart-message-ms " << postAndWait() << std::endl;

    // The last instance going: the thread ends with its last owner.
    juce::Thread::sleep (200);
    start = now();
    thread.reset();
    std::cout << "destroy-ms " << now() - start << std::endl;
    return 0;
}
