// Processor time for benchmarks: on a loaded machine the wall time says more
// about the other users than about the code timed.
#pragma once

#include <sys/resource.h>

// CPU seconds (user and system) of getrusage's who so far.
inline double CpuSeconds(int who = RUSAGE_SELF) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
