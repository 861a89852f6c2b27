/*
 * Helpers shared by the archive readers: unpacking DOS date and time words, a bounded byte search,
 * the image length from a DOS executable header and the offset where an archive begins inside a
 * self-extracting executable. The same file also builds the lines shown for a non-archive and
 * converts Unix seconds to DOS date and time words.
 */
#include "fm/archive/archive_common.h"

#include "platform/dos/dos.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "fm/archive/archive_bytes.h"

namespace wyn {

using archive_bytes::Le16;

// Date word: years since 1980 in bits 9..15, month in 5..8, day in 0..4; time word: hours 11..15,
// minutes 5..10, two-second units 0..4. Example: date 0x2A21 gives 2001-1-1. Nothing is
// range-checked.
UnpackedDateTime UnpackDosDateTime(uint16_t date, uint16_t time) {
    UnpackedDateTime u;
    u.year = static_cast<uint16_t>(1980 + (date >> 9));
    u.month = static_cast<uint16_t>((date >> 5) & 0x0F);
    u.day = static_cast<uint16_t>(date & 0x1F);
    u.hour = static_cast<uint16_t>(time >> 11);
    u.minute = static_cast<uint16_t>((time >> 5) & 0x3F);
    u.second = static_cast<uint16_t>((time & 0x1F) * 2);
    return u;
}

size_t SearchBytes(const uint8_t* buf, size_t length, const uint8_t* pattern, size_t patternLength) {
    // At most the first 65535 bytes are searched. memchr finds each candidate first byte and
    // memcmp checks the rest; with length 10 and a 3-byte pattern, starts 0..7 are tried.
    if (length > 0xFFFF) length = 0xFFFF;
    if (buf == nullptr || pattern == nullptr || patternLength == 0 || patternLength > length) return kSearchNotFound;
    const uint8_t first = pattern[0];
    const size_t lastStart = length - patternLength;
    size_t at = 0;
    while (at <= lastStart) {
        const void* hit = std::memchr(buf + at, first, lastStart - at + 1);
        if (hit == nullptr) break;
        at = static_cast<size_t>(static_cast<const uint8_t*>(hit) - buf);
        if (std::memcmp(buf + at + 1, pattern + 1, patternLength - 1) == 0) return at;
        ++at;
    }
    return kSearchNotFound;
}

size_t SearchBytes(const uint8_t* buf, size_t length, std::string_view pattern) {
    return SearchBytes(buf, length, reinterpret_cast<const uint8_t*>(pattern.data()), pattern.size());
}

// The word at 2 is the bytes used in the last 512-byte page, 0 meaning a full one, and the word at
// 4 is the page count. Example: 0x30 and 3 give 2 * 512 + 48 = 1072. The result is cut to 16 bits.
uint16_t ExeImageEnd(const uint8_t* header6) {
    const uint16_t lastPage = Le16(header6 + 2);
    const uint16_t pages = Le16(header6 + 4);
    const uint32_t end = lastPage == 0 ? pages * 512u : (pages - 1u) * 512u + lastPage;
    return static_cast<uint16_t>(end & 0xFFFF);
}

uint64_t ArchiveStartOffset(ArchiveSource& src, ArchiveFormat format) {
    uint8_t head[8] = {};
    const int64_t got = src.ReadAt(0, head, sizeof head);
    // A file that is not an executable, or a short read, starts at 0, as does an LZH file whose
    // header test passes on these first bytes.
    if (got < 6 || head[0] != 'M' || head[1] != 'Z') return 0;
    if (format == ArchiveFormat::Lzh && got >= 7 && archive_bytes::LzhHeaderTest(head)) return 0;
    const uint64_t end = ExeImageEnd(head);
    if (format != ArchiveFormat::Zip) return end;
    uint8_t k[3] = {};
    // For ZIP, 'K', 3, 4 one past the image end means the local signature begins at end; otherwise
    // the archive is taken to start at end + 1.
    const bool atEnd = src.ReadAt(end + 1, k, 3) == 3 && k[0] == 'K' && k[1] == 3 && k[2] == 4;
    return atEnd ? end : end + 1;
}

std::string NotPakFileLine(std::string_view path) {
    return "  " + std::string(path) + " is not a Pak file";
}

std::string NotArjFileLine(std::string_view path) {
    return "  " + std::string(path) + " is not an Arj file";
}

}  // namespace wyn

namespace wyn {

void UnixTimeToDos(int64_t unixSeconds, uint16_t& date, uint16_t& time) {
    const DosStamp stamp = DosStampFromUnix(unixSeconds);
    date = stamp.date;
    time = stamp.time;
}

}  // namespace wyn
