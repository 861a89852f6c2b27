/*
 * Reads the MemAvailable line of /proc/meminfo, given in kB, and returns it in bytes; a missing
 * file or line gives 0.
 */
#include "platform/mem/host_memory.h"

#include <cstdio>
#include <cstring>

namespace wyn {

uint64_t HostAvailableMemory() {
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return 0;
    char line[256];
    uint64_t kb = 0;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long v = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &v) == 1) {
            kb = v;
            break;
        }
    }
    std::fclose(f);
    return kb * 1024;
}

}  // namespace wyn
