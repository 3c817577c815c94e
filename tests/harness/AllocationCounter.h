#pragma once

#include <cstddef>

/** Counts the heap allocations made through the global operator new on the calling thread while
    it lives, to check that code meant for the audio thread does not allocate.

    The harness replaces the global operator new (and new[]) with a version that counts per thread
    and then allocates as usual; every executable linking the harness gets it. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;

    /** Allocations on this thread since construction. */
    std::size_t count() const noexcept;

private:
    std::size_t start;
};
