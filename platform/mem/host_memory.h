// How much memory the host can still give, for the figures the panels show.
#pragma once

#include <cstdint>

namespace wyn {

// Available memory in bytes (MemAvailable), or 0 when it cannot be read.
uint64_t HostAvailableMemory();

}  // namespace wyn
