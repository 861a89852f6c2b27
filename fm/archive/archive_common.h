// Pieces every archive reader shares: how a walk ended, unpacked DOS stamps,
// the byte search, the image end of a DOS executable and where an archive starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fm/archive/archive_kind.h"
#include "fm/archive/archive_source.h"

namespace wyn {

// How a directory walk ended. Members found before a problem are kept.
enum class ArchiveReadStatus : uint8_t {
    Ok,          // the end marker (or, for LZH, the end of the file) was reached
    NotArchive,  // the first header is not one of this format
    Truncated,   // the file ended inside a header or before the end marker
    Corrupt,     // a header that cannot be a header of this format ended the walk
    IoError,
};

// A packed DOS date and time taken apart.
struct UnpackedDateTime {
    uint16_t year = 1980, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const UnpackedDateTime&) const = default;
};
UnpackedDateTime UnpackDosDateTime(uint16_t date, uint16_t time);

// Offset of the first occurrence of pattern in the first length bytes of buf,
// or kSearchNotFound (also for an empty pattern or one longer than length).
// Lengths count as 16-bit quantities: at most 0xFFFF bytes are searched, so a
// found offset is always below kSearchNotFound.
inline constexpr size_t kSearchNotFound = 0xFFFF;
size_t SearchBytes(const uint8_t* buf, size_t length, const uint8_t* pattern, size_t patternLength);
size_t SearchBytes(const uint8_t* buf, size_t length, std::string_view pattern);

// The image end of a DOS executable from the first 6 bytes of its header:
// (pages - 1) * 512 + bytes in the last page, or pages * 512 when that is 0,
// modulo 65536 as the 16-bit header words give it.
uint16_t ExeImageEnd(const uint8_t* header6);

// Where the archive of a file starts, decided by content: a file that begins
// with "MZ" holds it after its executable image (at the image end; for ZIP one
// byte later unless "PK" 3 4 is exactly at the image end), any other file from 0.
// An LZH header whose size and checksum bytes happen to read "MZ" stays at 0.
uint64_t ArchiveStartOffset(ArchiveSource& src, ArchiveFormat format);

// The console lines a reader's caller writes when the first header is wrong.
std::string NotPakFileLine(std::string_view path);
std::string NotArjFileLine(std::string_view path);

}  // namespace wyn

namespace wyn {

// A Unix time as a packed DOS date and time in local time, clamped to the
// years DOS can hold (1980-01-01 00:00:00 .. 2107-12-31 23:59:58).
void UnixTimeToDos(int64_t unixSeconds, uint16_t& date, uint16_t& time);

}  // namespace wyn
