// Fuzz target: the QuickView ZIP cursor over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fm/archive/zip_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wyn::MemorySource src(std::span<const uint8_t>(data, size));
    wyn::ZipCursor cursor(src);
    if (wyn::FindZipCentralDirectory(cursor) == 0) return 0;
    wyn::ZipCentralHeader h;
    size_t count = 0;
    while (wyn::ReadZipCentralHeader(cursor, h)) {
        (void)wyn::ZipCentralName(h);
        if (++count > size) __builtin_trap();  // each header moves the cursor on
    }
    return 0;
}
