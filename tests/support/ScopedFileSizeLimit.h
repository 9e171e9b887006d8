#pragma once

#include <csignal>
#include <sys/resource.h>

/** Limits the size of any file this process writes while it lives; a write
    past the limit then falls short or fails with EFBIG instead of killing
    the process. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t maxBytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        ok = ::getrlimit (RLIMIT_FSIZE, &previous) == 0;
        auto limited = previous;
        limited.rlim_cur = maxBytes;
        ok = ok && ::setrlimit (RLIMIT_FSIZE, &limited) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    bool isActive() const noexcept { return ok; }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous {};
    void (*previousHandler) (int) = SIG_DFL;
    bool ok = false;
};
