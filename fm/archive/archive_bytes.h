// Little-endian fields of on-disk headers, read at their offsets. Callers check
// that the bytes are there before they read them.
#pragma once

#include <cstdint>

namespace wyn::archive_bytes {

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace wyn::archive_bytes

namespace wyn::archive_bytes {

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
