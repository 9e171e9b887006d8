#include "LockCounter.h"

#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local bool countingLocks = false;
std::atomic<std::size_t> locks { 0 };

// Unused where the sanitizers own the mutex functions.
[[maybe_unused]] void noteLock() noexcept
{
    if (countingLocks)
        locks.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
namespace
{
template <typename Function>
Function next (const char* name) noexcept
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

using MutexFunction = int (*) (pthread_mutex_t*);
} // namespace

// The real functions are looked up on first use: static constructors of
// other files may lock before this file's would have run.
extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        static const auto real = next<MutexFunction> ("pthread_mutex_lock");
        noteLock();
        return real (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        static const auto real = next<MutexFunction> ("pthread_mutex_trylock");
        noteLock();
        return real (mutex);
    }
}

bool ScopedLockCount::isAvailable() { return true; }
#else
bool ScopedLockCount::isAvailable()
{
    return false;
}
#endif

ScopedLockCount::ScopedLockCount()
{
    locks = 0;
    countingLocks = true;
}

ScopedLockCount::~ScopedLockCount()
{
    countingLocks = false;
}

std::size_t ScopedLockCount::count() const
{
    return locks.load();
}
