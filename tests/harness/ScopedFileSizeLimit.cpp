/*
 * Saves the current limit and SIGXFSZ handler, lowers only the soft limit, and the destructor puts
 * both back.
 */
#include "harness/ScopedFileSizeLimit.h"

#include <csignal>

ScopedFileSizeLimit::ScopedFileSizeLimit (rlim_t bytes)
{
    getrlimit (RLIMIT_FSIZE, &saved);
    savedHandler = std::signal (SIGXFSZ, SIG_IGN);
    auto limited = saved;
    limited.rlim_cur = bytes;
    setrlimit (RLIMIT_FSIZE, &limited);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, savedHandler);
}
