// Fuzz target: the Arj directory reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fm/archive/arj_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wyn::MemorySource src(std::span<const uint8_t>(data, size));
    const auto dir = wyn::ReadArjDirectory(src);
    // Every record came from bytes of the input: no more records than headers fit.
    if (dir.entries.size() > size) __builtin_trap();
    return 0;
}
