#pragma once

#include <cstddef>

/** Counts the mutex locks that the thread which opened it takes while it is
    alive: what an audio thread must never do. The test executable wraps the pthread functions for this; under the
    sanitizers, which wrap them themselves, nothing is counted. */
class ScopedLockCount
{
public:
    ScopedLockCount();
    ~ScopedLockCount();

    std::size_t count() const;

    /** False where the wrappers are not built (sanitizer builds). */
    static bool isAvailable();

    ScopedLockCount (const ScopedLockCount&) = delete;
    ScopedLockCount& operator= (const ScopedLockCount&) = delete;
};
