// Fuzz target: the host name of a ZIP member from its stored bytes, flags and
// extra field. Input: flags (2 bytes), name length (1 byte), name, extra field.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fm/archive/member_aliases.h"
#include "fm/archive/member_names.h"
#include "platform/dos/dos_charset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint16_t flags = static_cast<uint16_t>(data[0] | data[1] << 8);
    const size_t nameLength = data[2] <= size - 3 ? data[2] : size - 3;
    const std::string_view all(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::string_view stored = all.substr(0, nameLength);
    const std::string_view extra = all.substr(nameLength);
    const std::optional<std::string> name = wyn::ZipUtf8Name(stored, flags, extra);
    if (!name) return 0;
    // Whatever the name is taken from, it is UTF-8 through and through.
    for (size_t at = 0; at < name->size();) {
        char32_t c = 0;
        const size_t n = wyn::DecodeValidUtf8(*name, at, c);
        if (n == 0) __builtin_trap();
        at += n;
    }
    // And it gets a DOS path, which never climbs.
    std::vector<wyn::ArchiveMember> members(1);
    members[0].storedName = *name;
    wyn::AliasMemberPaths(members);
    if (!members[0].aliasedPath) __builtin_trap();
    return 0;
}
