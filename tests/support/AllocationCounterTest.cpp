// The tests' allocation counter (tests/harness) replaces the global operator new and delete.

#include "harness/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace
{
    /** Hides the pointer from the optimiser, which may otherwise drop a new and delete pair. */
    template <typename Pointer>
    Pointer escape (Pointer pointer)
    {
        asm volatile ("" : : "g"(pointer) : "memory");
        return pointer;
    }
} // namespace

TEST (AllocationCounter, EveryFormOfNewIsCountedAndFreedByItsDelete)
{
    struct alignas (64) Aligned
    {
        char bytes[64];
    };

    ScopedAllocationCounter counter;

    delete escape (new int (1));
    delete[] escape (new int[4]);
    delete escape (new (std::nothrow) int (2));
    delete[] escape (new (std::nothrow) int[4]);
    delete escape (new Aligned());
    delete[] escape (new Aligned[3]);
    delete escape (new (std::nothrow) Aligned());
    ::operator delete (escape (::operator new (32, std::align_val_t (128))), std::align_val_t (128));
    ::operator delete (escape (::operator new (32, std::align_val_t (128), std::nothrow)), std::align_val_t (128), std::nothrow);

    EXPECT_EQ (counter.count(), 9u);

    // std::stable_sort takes its buffer with the nothrow form and gives it back with plain delete.
    std::vector<int> values (1000);
    std::generate (values.begin(), values.end(), [n = 1000]() mutable { return n--; });
    std::stable_sort (values.begin(), values.end());
    EXPECT_TRUE (std::is_sorted (values.begin(), values.end()));
}
