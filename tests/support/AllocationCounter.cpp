/*
 * Replaces the global allocation functions so that a scope object can tell how often, and for how
 * much at once, one thread goes to the heap. Opening the scope zeroes two shared totals and raises
 * a thread-local flag. The allocating replacements report to noteAllocation, which does nothing
 * unless that flag is set, and then fetch the memory.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Only the thread that opened the count is counted: JUCE's timer and message
// threads may allocate at any moment, and they are not the audio thread.
thread_local bool counting = false;
// Both totals are shared by all scopes, so opening a second one while another is alive would zero
// the first one's numbers.
std::atomic<std::size_t> allocations { 0 };
std::atomic<std::size_t> largestRequest { 0 };

// Releases pass no size, so they raise the count but leave the largest request alone.
void noteAllocation (std::size_t size = 0) noexcept
{
    if (counting)
    {
        allocations.fetch_add (1, std::memory_order_relaxed);

        if (size > largestRequest.load (std::memory_order_relaxed))
            largestRequest.store (size, std::memory_order_relaxed);
    }
}

void* allocate (std::size_t size)
{
    noteAllocation (size);

    // malloc (0) may return null without having failed, so a zero size asks for one byte. Where
    // malloc is wrapped below, it reports again, so one plain new adds two to the count.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation (size);

    const auto align = static_cast<std::size_t> (alignment);
    // Rounds up to a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32, and zero
    // bytes become 16.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (auto* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

ScopedAllocationCount::ScopedAllocationCount()
{
    allocations = 0;
    largestRequest = 0;
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    counting = false;
}

std::size_t ScopedAllocationCount::count() const
{
    return allocations.load();
}

std::size_t ScopedAllocationCount::largest() const
{
    return largestRequest.load();
}

// malloc and friends are counted too (JUCE's HeapBlock and C code use them).
// The sanitizers bring their own allocator, so there only operator new counts.
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
extern "C"
{
    // glibc's own entry points: calling malloc from inside its wrapper would recurse without end.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        noteAllocation (size);
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation (count * size);
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        noteAllocation (size);
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        if (p != nullptr)
            noteAllocation();

        __libc_free (p);
    }
}
#endif

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program, so a failure becomes the
    // null this form promises.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
// free releases blocks from both malloc and aligned_alloc, so the deletes can ignore size and
// alignment. A release is counted by the free wrapper, not here.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
