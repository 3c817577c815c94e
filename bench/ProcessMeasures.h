#pragma once

// What the benchmarks read about their own process (Linux): the calling thread's CPU time and the
// resident memory figures of /proc/self/status, with a peak that can be started afresh.

#include <ctime>
#include <fstream>
#include <string>

namespace ProcessMeasures
{
/** CPU time of the calling thread, in milliseconds. */
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

/** A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read. */
inline double statusKb (const std::string& field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind (field + ":", 0) == 0)
            return std::stod (line.substr (field.size() + 1));

    return -1.0;
}

/** Starts a new peak of resident memory (VmHWM) from what the process holds now; false when
    the system gives no peak that can be started afresh. */
inline bool resetPeakMemory()
{
    std::ofstream clear ("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}
} // namespace ProcessMeasures
