// Fields of archive headers. Callers check that the bytes are there before
// they read them.
#pragma once

#include <cstdint>

#include "common/byte_fields.h"

namespace wyn::archive_bytes {

using ::wyn::Le16;
using ::wyn::Le32;

}  // namespace wyn::archive_bytes

namespace wyn::archive_bytes {

// The signatures of a ZIP member's local header ("PK" 3 4) and of a central
// directory header ("PK" 1 2).
inline constexpr uint32_t kZipLocalSig = 0x04034B50;
inline constexpr uint32_t kZipCentralSig = 0x02014B50;

// The first-header tests of the detection code, on a buffer of at least 30 bytes.
// ARC/PAK: marker, method below 13 and the CRC-16 bytes adding up to more than 1
// (an archive whose first member has a CRC of 0 is therefore not recognised).
inline bool PakHeaderTest(const uint8_t* b) { return b[0] == 0x1A && b[1] < 13 && b[23] + b[24] > 1; }
// LZH: "-l?-" or "-z?-" at 2..6 ("l" + "-" = 153) and a header size below 99.
inline bool LzhHeaderTest(const uint8_t* b) {
    return b[2] == '-' && b[3] + b[6] == 153 && (b[4] == 'h' || b[4] == 'z') && b[0] < 99;
}
// ARJ: the header id, a basic header larger than 30 bytes and a known host OS.
inline bool ArjHeaderTest(const uint8_t* b) { return b[0] == 0x60 && b[1] == 0xEA && b[2] + b[3] > 30 && b[7] < 12; }

}  // namespace wyn::archive_bytes
