#pragma once

#include <cstddef>

/** Counts heap allocations made by any thread while a ScopedAllocationCount
    is alive. The test executable replaces the global operator new for this. */
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    std::size_t count() const;

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;
};
