#pragma once

#include <cstddef>

/** Counts the heap allocations made through the global operator new on the calling thread while
    it lives, to check that code meant for the audio thread does not allocate.

    The harness replaces every form of the global operator new and delete (plain, array, nothrow,
    aligned and sized) with versions that count per thread and allocate with malloc and free;
    every executable linking the harness gets them. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;

    /** Allocations on this thread since construction. */
    std::size_t count() const noexcept;

private:
    std::size_t start;
};
