#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/** Starts one-shot jobs, each on a thread of its own, and joins every thread whose job has ended.

    juce::Thread::launch makes a thread object that deletes itself when its job ends, together with
    the lock its launcher may still hold while starting it. Here the thread objects belong to this
    object instead: a job's thread is joined by whoever calls joinEnded (launch does it too, so
    ended threads never pile up), and the owner's destruction joins the rest of the ended ones.
    A job still running when its owner is destroyed is let go: such a job must only hold state it
    shares by value or shared pointer, never the owner.

    Threads: launch and joinEnded on any thread but one of this object's own job threads; the
    destructor on the owner's thread.
*/
class JobThreads
{
public:
    JobThreads() = default;

    /** Joins the threads of ended jobs; lets go of those still running. */
    ~JobThreads();

    /** Starts the job on a new thread (after joining ended ones). False when no thread could be
        started: the job then does not run. */
    bool launch (std::function<void()> job);

    /** Joins every thread whose job has ended. */
    void joinEnded();

    /** Waits up to `timeoutMs` for every job to end, joining the threads as they do. True when no
        thread is left. For an owner about to go whose jobs have reported their work done: their
        threads are then only a few instructions from ending. */
    bool joinAll (int timeoutMs);

    /** Jobs started and not yet ended. */
    int running() const;

private:
    struct Slot
    {
        std::thread thread;            // under lock
        std::atomic<bool> ended { false };
    };

    void joinEndedLocked();

    mutable std::mutex lock;
    std::vector<std::shared_ptr<Slot>> slots; // under lock

    JobThreads (const JobThreads&) = delete;
    JobThreads& operator= (const JobThreads&) = delete;
};
