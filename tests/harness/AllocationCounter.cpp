/*
 * Replaces every global operator new and delete so that each allocation bumps a per-thread counter
 * and goes to malloc or aligned_alloc, and every release goes to free. ScopedAllocationCounter
 * records the counter at construction, and count() returns how far it has moved since, so it
 * measures only the calling thread. The throwing forms loop through the new handler as the
 * standard allocator does. The nothrow forms wrap the throwing ones and turn any exception into a
 * null pointer.
 */
#include "harness/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
    // Zero-initialised plain data: safe to touch from the first allocation of a thread on.
    thread_local std::size_t allocationsOnThisThread = 0;

    /** Every replaced form allocates here, with malloc or aligned_alloc, and every release frees
        with free: a sanitizer sees one allocator throughout, whichever form of new and delete
        the library pairs (std::stable_sort's buffer, for one, uses the nothrow form). */
    void* allocate (std::size_t size, std::size_t alignment) noexcept
    {
        // Counted before the attempt, so a failed attempt and each retry after the new handler
        // also count.
        ++allocationsOnThisThread;

        // malloc(0) may return null, which the caller would take for failure; one byte gives a
        // distinct pointer.
        if (size == 0)
            size = 1;

        // malloc already meets alignments up to max_align_t; larger alignments take aligned_alloc
        // with the size rounded up to a multiple of the alignment, so 100 bytes at 64 become 128.
        if (alignment <= alignof (std::max_align_t))
            return std::malloc (size);

        // aligned_alloc wants a size that is a multiple of the alignment.
        return std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment);
    }

    // Retries as the standard operator new does: an installed new handler may free memory before
    // the next attempt or throw, and with no handler the failure becomes bad_alloc.
    void* allocateOrThrow (std::size_t size, std::size_t alignment)
    {
        for (;;)
        {
            if (auto* memory = allocate (size, alignment))
                return memory;

            if (auto handler = std::get_new_handler())
                handler();
            else
                throw std::bad_alloc();
        }
    }

    // Any exception, from bad_alloc or from a new handler, becomes a null pointer, as the nothrow
    // forms require.
    void* allocateOrNull (std::size_t size, std::size_t alignment) noexcept
    {
        try
        {
            return allocateOrThrow (size, alignment);
        }
        catch (...)
        {
            return nullptr;
        }
    }

    // The alignment the unaligned forms pass, which always takes the malloc branch.
    constexpr auto plain = alignof (std::max_align_t);
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size, plain); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size, plain); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size, plain); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size, plain); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateOrThrow (size, (std::size_t) alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateOrThrow (size, (std::size_t) alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateOrNull (size, (std::size_t) alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateOrNull (size, (std::size_t) alignment); }

// Every delete form ignores size and alignment, since free releases blocks from both malloc and
// aligned_alloc.
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free (memory); }

// Only a snapshot; the counter keeps running for the whole thread.
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : start (allocationsOnThisThread)
{
}

// Reads the calling thread's counter, so it must be called on the thread that built the object.
std::size_t ScopedAllocationCounter::count() const noexcept
{
    return allocationsOnThisThread - start;
}
