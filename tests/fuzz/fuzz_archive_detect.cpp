// Fuzz target: both detection tests and the start of the archive they imply.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fm/archive/archive_common.h"
#include "fm/archive/archive_detect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wyn::MemorySource src(std::span<const uint8_t>(data, size));
    const wyn::ArchiveKind plain = wyn::DetectArchive("C:\\FUZZ.DAT", src);
    const wyn::ArchiveKind sfx = wyn::DetectSelfExtractor(src);
    // The plain detector may only give 0, 1, 2, 4 or 16; any other value traps and ends the run as
    // a crash.
    if (plain != 0 && plain != 1 && plain != 2 && plain != 4 && plain != 16) __builtin_trap();
    switch (sfx) {
    // The self-extractor check has its own, wider set of allowed results; anything outside it
    // traps too.
    case 0: case 1: case 2: case 3: case 4: case 8: case 12: case 16: case 125: break;
    default: __builtin_trap();
    }
    // Each of the four formats is tried whatever detection said; only that nothing breaks counts.
    for (auto f : {wyn::ArchiveFormat::Arc, wyn::ArchiveFormat::Zip, wyn::ArchiveFormat::Lzh, wyn::ArchiveFormat::Arj}) {
        (void)wyn::ArchiveStartOffset(src, f);
    }
    // The needle is the input's own last three bytes, so it occurs in the data at least once.
    if (size >= 3) (void)wyn::SearchBytes(data, size, data + size - 3, 3);
    return 0;
}
