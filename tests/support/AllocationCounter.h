#pragma once

#include <cstddef>

/** Counts heap allocations and releases (operator new, malloc, calloc,
    realloc, free) made by the thread that opened it, while it is alive. The
    test executable replaces the global allocation functions for this. */
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    std::size_t count() const;

    /** The largest single request counted (operator new always; malloc and
        friends outside the sanitizers). */
    std::size_t largest() const;

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;
};
