#include "harness/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
    // Zero-initialised plain data: safe to touch from the first allocation of a thread on.
    thread_local std::size_t allocationsOnThisThread = 0;
}

void* operator new (std::size_t size)
{
    ++allocationsOnThisThread;

    if (size == 0)
        size = 1;

    for (;;)
    {
        if (auto* memory = std::malloc (size))
            return memory;

        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

void* operator new[] (std::size_t size)
{
    return ::operator new (size);
}

// The matching releases, so that sanitizers see malloc paired with free.
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }

ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : start (allocationsOnThisThread)
{
}

std::size_t ScopedAllocationCounter::count() const noexcept
{
    return allocationsOnThisThread - start;
}
