/*
 * Runs each launched job on its own std::thread, kept in a shared Slot whose ended flag the job
 * sets as its very last step. launch, joinEnded and joinAll remove flagged slots under the lock
 * and join their threads. The destructor joins the threads that have ended and detaches the rest.
 * Each running thread holds its own shared_ptr to its Slot, so a detached thread still writes into
 * a live Slot after the vector has been cleared.
 */
#include "support/JobThreads.h"

#include <chrono>
#include <system_error>

#include <pthread.h>

JobThreads::~JobThreads()
{
    // Holding the lock keeps any launch or reaping on another thread from touching the slots
    // during teardown.
    const std::lock_guard<std::mutex> guard (lock);

    for (auto& slot : slots)
    {
        // ended is set only after the job's body and captures are gone, so this join waits just
        // for the thread's final instructions. A running thread is detached so the destructor
        // never blocks on a job; its Slot lives on through the lambda's copy of the shared_ptr.
        if (slot->ended.load (std::memory_order_acquire))
            slot->thread.join();
        else
            slot->thread.detach();
    }

    slots.clear();
}

bool JobThreads::launch (std::function<void()> job)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Ended threads are reaped before a new one is added, so the vector holds only running threads
    // or ones that ended since the last pass.
    joinEndedLocked();

    auto slot = std::make_shared<Slot>();

    try
    {
        // The lambda captures slot by shared_ptr copy, so the Slot outlives this object if the
        // thread is detached.
        slot->thread = std::thread ([slot, body = std::move (job)]() mutable
                                    {
                                        // The thread name is 12 characters, within the
                                        // 15-character limit that pthread thread names allow.
                                        pthread_setname_np (pthread_self(), "CuewrightJob");
                                        body();
                                        // Destroying the captures here means that once ended is
                                        // seen, nothing the job captured is still alive.
                                        body = nullptr; // what the job captured goes before the thread ends
                                        // This release store pairs with the acquire loads
                                        // elsewhere, so a thread that sees ended also sees every
                                        // write the job made.
                                        slot->ended.store (true, std::memory_order_release);
                                    });
    }
    catch (const std::system_error&)
    {
        // std::thread throws std::system_error when no thread can be created. The slot and the job
        // are then dropped, and the job never runs.
        return false;
    }

    slots.push_back (std::move (slot));
    return true;
}

void JobThreads::joinEnded()
{
    const std::lock_guard<std::mutex> guard (lock);
    joinEndedLocked();
}

bool JobThreads::joinAll (int timeoutMs)
{
    // A zero or negative timeout means one reaping pass; the call returns true only if no thread
    // is left after it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs > 0 ? timeoutMs : 0);

    for (;;)
    {
        {
            // The lock is held only for the pass and released during the sleep, so other threads
            // can launch or reap in between.
            const std::lock_guard<std::mutex> guard (lock);
            joinEndedLocked();

            if (slots.empty())
                return true;
        }

        if (std::chrono::steady_clock::now() >= deadline)
            return false;

        // Polls once per millisecond until the deadline.
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

int JobThreads::running() const
{
    const std::lock_guard<std::mutex> guard (lock);
    int count = 0;

    for (const auto& slot : slots)
        if (! slot->ended.load (std::memory_order_acquire))
            ++count;

    return count;
}

void JobThreads::joinEndedLocked()
{
    const auto self = std::this_thread::get_id();

    for (auto it = slots.begin(); it != slots.end();)
    {
        auto& slot = *it;

        // The calling thread's own slot is skipped, because joining oneself throws
        // std::system_error.
        if (slot->ended.load (std::memory_order_acquire) && slot->thread.get_id() != self)
        {
            slot->thread.join();
            // erase returns the next iterator, so the loop neither skips nor revisits an element.
            it = slots.erase (it);
        }
        else
        {
            ++it;
        }
    }
}
