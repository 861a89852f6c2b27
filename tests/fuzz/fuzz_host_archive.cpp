// Fuzz target: the libarchive reader path over arbitrary bytes: detection, the
// listing with its limits and aliases, the path rules of extraction, and the
// unpacking of the first file member.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "fm/archive/host_archive_listing.h"
#include "fm/archive/host_archive_reader.h"
#include "fm/archive/host_extract.h"
#include "fm/archive/member_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wyn::MemorySource src(std::span<const uint8_t>(data, size));
    if (!wyn::IsHostArchive(src)) return 0;
    const wyn::ArchiveListing listing = wyn::ListHostArchive(src, {2000, 1u << 20, 64});
    if (listing.status == wyn::ArchiveListStatus::TooLarge && !listing.members.empty()) __builtin_trap();
    for (const wyn::ArchiveMember& m : listing.members) {
        // Every member has a DOS path, and none climbs out of the archive.
        if (!m.aliasedPath) __builtin_trap();
        if (const auto levels = wyn::SafeMemberLevels(m.storedName))
            for (const std::string& level : *levels)
                if (level == ".." || level.empty()) __builtin_trap();
    }
    static const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (const wyn::ArchiveMember& m : listing.members) {
        if (m.directory) continue;
        int blocks = 0;
        // A member that unpacks to more than a few blocks is stopped: a bomb takes no time.
        // Only that nothing breaks counts here, not how the unpacking ended.
        wyn::IgnoreError(wyn::UnpackMember(src, {m.storedName}, sink, [&](uint64_t, uint64_t) { return ++blocks > 8; }));
        break;
    }
    return 0;
}
