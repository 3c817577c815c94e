#pragma once

#include <sys/resource.h>

/** Lowers this process's file-size limit for the lifetime of the object, with SIGXFSZ ignored: a
    write past the limit then fails with EFBIG exactly as a write to a full disk fails with ENOSPC
    (the stream reports a short or failed write). Every test runs in its own process, and the limit
    goes back up (only the soft limit changes) when the object dies. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes);
    ~ScopedFileSizeLimit();

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    rlimit saved {};
    void (*savedHandler) (int) = nullptr;
};
