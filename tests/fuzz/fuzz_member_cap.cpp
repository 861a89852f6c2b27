// Fuzz target: unpacking the members of arbitrary bytes read as an archive (ZIP,
// LZH and the formats of other systems). However the data lies about its size,
// no member writes past its declared size and the margin before it is stopped.
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "fm/archive/archive_source.h"
#include "fm/archive/host_archive_reader.h"
#include "fm/archive/member_data.h"
#include "platform/dos/dos_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wyn::MemorySource src(std::span<const uint8_t>(data, size));
    wyn::HostArchiveReader reader;
    if (!reader.Open(src)) return 0;
    static const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    wyn::HostArchiveEntry entry;
    for (int members = 0; members < 4 && reader.Next(entry) == wyn::HostArchiveStep::Entry; ++members) {
        int blocks = 0;
        wyn::IgnoreError(wyn::UnpackMember(src, {entry.name}, sink, [&](uint64_t written, uint64_t declared) {
            if (declared > 0 && written > declared + wyn::kMemberSizeMargin) __builtin_trap();
            return ++blocks > 8;  // a bomb takes no time
        }));
    }
    return 0;
}
