// Reading and writing fixed-layout records one field at a time: little-endian
// integers and length-prefixed strings at given offsets of a byte buffer.
// Every read is bounded by the field: a length byte larger than the field's
// capacity is clamped, so a damaged record can never reach past its field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wyn {

inline uint8_t Get8(std::span<const uint8_t> b, size_t off) { return b[off]; }
inline void Put8(std::span<uint8_t> b, size_t off, uint8_t v) { b[off] = v; }

// Little-endian integers at p; the caller has checked that the bytes are there.
inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint16_t Get16(std::span<const uint8_t> b, size_t off) { return Le16(b.subspan(off, 2).data()); }
inline void Put16(std::span<uint8_t> b, size_t off, uint16_t v) {
    b[off] = static_cast<uint8_t>(v);
    b[off + 1] = static_cast<uint8_t>(v >> 8);
}

inline uint32_t Get32(std::span<const uint8_t> b, size_t off) { return Le32(b.subspan(off, 4).data()); }
inline void Put32(std::span<uint8_t> b, size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A String[capacity]: one length byte, then capacity bytes. The length read is
// clamped to the capacity.
inline std::string GetPString(std::span<const uint8_t> b, size_t off, size_t capacity) {
    size_t len = b[off];
    if (len > capacity) len = capacity;
    return std::string(reinterpret_cast<const char*>(b.data() + off + 1), len);
}

// Writes a String[capacity]: the text cut to the capacity, the bytes after it zero.
inline void PutPString(std::span<uint8_t> b, size_t off, size_t capacity, std::string_view s) {
    const size_t len = s.size() < capacity ? s.size() : capacity;
    b[off] = static_cast<uint8_t>(len);
    for (size_t i = 0; i < capacity; ++i) b[off + 1 + i] = i < len ? static_cast<uint8_t>(s[i]) : 0;
}

// Cuts a string to a field's capacity (for values set in memory).
inline std::string FitString(std::string_view s, size_t capacity) {
    return std::string(s.substr(0, capacity));
}

}  // namespace wyn
