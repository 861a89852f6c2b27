#include "fm/archive/member_names.h"

#include <span>

#include "common/crc32.h"
#include "platform/dos/dos_charset.h"

namespace wyn {

namespace {

constexpr uint16_t kZipUtf8Flag = 0x0800;
constexpr uint16_t kUnicodePathField = 0x7075;

bool ValidUtf8(std::string_view s) {
    for (size_t at = 0; at < s.size();) {
        char32_t c = 0;
        const size_t n = DecodeValidUtf8(s, at, c);
        if (n == 0) return false;
        at += n;
    }
    return true;
}

uint16_t Le16At(std::string_view s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

}  // namespace

bool LooksLikeUtf8Name(std::string_view name) {
    bool wide = false;
    for (size_t at = 0; at < name.size();) {
        char32_t c = 0;
        const size_t n = DecodeValidUtf8(name, at, c);
        if (n == 0 || (c >= 0x80 && c <= 0x9F)) return false;
        wide = wide || n > 1;
        at += n;
    }
    return wide;
}

std::optional<std::string> ZipUtf8Name(std::string_view stored, uint16_t flags, std::string_view extra) {
    if ((flags & kZipUtf8Flag) && ValidUtf8(stored)) return std::string(stored);
    // The extra field is a run of (id, size, data) blocks; a block that claims more
    // than is there ends the walk.
    for (size_t at = 0; at + 4 <= extra.size();) {
        const uint16_t id = Le16At(extra, at);
        const size_t size = Le16At(extra, at + 2);
        if (at + 4 + size > extra.size()) break;
        const std::string_view data = extra.substr(at + 4, size);
        if (id == kUnicodePathField && data.size() >= 5 && data[0] == 1) {
            uint32_t crc = 0;
            for (size_t i = 0; i < 4; ++i) crc |= static_cast<uint32_t>(static_cast<uint8_t>(data[1 + i])) << (8 * i);
            const auto bytes = std::span(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
            const std::string_view name = data.substr(5);
            // The field names the stored name it was written for: one that no longer
            // matches (the name was changed by a tool that knew nothing of it) is stale.
            if ((Crc32Update(bytes, 0xFFFFFFFFu) ^ 0xFFFFFFFFu) == crc && !name.empty() && ValidUtf8(name))
                return std::string(name);
        }
        at += 4 + size;
    }
    if (LooksLikeUtf8Name(stored)) return std::string(stored);
    return std::nullopt;
}

}  // namespace wyn
