// The 50,000-member ZIP archive the archive benchmarks list: stored members
// named DIRnnnn/FILEnnnnn.TXT, written once into the temporary directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wyn::bench {

// Member count; the end record stores it in 16-bit fields, which Put16 would cut above 65535.
constexpr int kMembers = 50000;

// Appends the low two bytes of v, least significant first as ZIP headers need; any higher bits are
// dropped.
inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Four bytes little-endian as two halves: 0x12345678 appends 78 56 34 12.
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Standard reflected CRC-32, one bit at a time: 0u - (c & 1) is all ones only when the low bit is
// set, so the polynomial is XORed in just then; the result is complemented.
inline uint32_t Crc32(const std::string& s) {
    uint32_t c = 0xFFFFFFFF;
    for (unsigned char ch : s) {
        c ^= ch;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// The archive is written on the first call only, by the function-local static's initializer; later
// calls return the same path without checking that the file is still there.
inline const std::string& ArchivePath() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "wyn_bench_50k.zip").string();
        std::vector<uint8_t> local, central;
        // A member's local part is a 30-byte header, a 20-byte name and about 13 data bytes, and
        // its central entry is 46 bytes plus the name, so 70 each covers both without regrowth.
        local.reserve(kMembers * 70);
        central.reserve(kMembers * 70);
        const uint16_t time = (12 << 11) | (30 << 5), date = (44 << 9) | (7 << 5) | 15;
        char name[32];
        for (int i = 0; i < kMembers; ++i) {
            // i / 1000 puts 1000 files in each directory: member 12345 is DIR0012/FILE12345.TXT.
            std::snprintf(name, sizeof name, "DIR%04d/FILE%05d.TXT", i / 1000, i);
            const std::string n = name;
            const std::string data = "member " + std::to_string(i) + "\n";
            const uint32_t crc = Crc32(data);
            // Taken before this member's header is appended, so the central entry points at its
            // start.
            const uint32_t offset = static_cast<uint32_t>(local.size());
            Put32(local, 0x04034B50);
            // Method 0 stores the data as is, which is why the compressed and uncompressed sizes
            // below are both data.size().
            Put16(local, 10), Put16(local, 0), Put16(local, 0), Put16(local, time), Put16(local, date);
            Put32(local, crc), Put32(local, data.size()), Put32(local, data.size());
            Put16(local, n.size()), Put16(local, 0);
            local.insert(local.end(), n.begin(), n.end());
            local.insert(local.end(), data.begin(), data.end());
            Put32(central, 0x02014B50);
            Put16(central, 20), Put16(central, 10), Put16(central, 0), Put16(central, 0);
            Put16(central, time), Put16(central, date);
            Put32(central, crc), Put32(central, data.size()), Put32(central, data.size());
            Put16(central, n.size()), Put16(central, 0), Put16(central, 0), Put16(central, 0), Put16(central, 0);
            Put32(central, 0x20), Put32(central, offset);
            central.insert(central.end(), n.begin(), n.end());
        }
        std::vector<uint8_t> end;
        Put32(end, 0x06054B50);
        Put16(end, 0), Put16(end, 0), Put16(end, kMembers), Put16(end, kMembers);
        // The central directory starts right after the last local record, so its offset is
        // local.size().
        Put32(end, central.size()), Put32(end, local.size()), Put16(end, 0);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(local.data()), static_cast<std::streamsize>(local.size()));
        out.write(reinterpret_cast<const char*>(central.data()), static_cast<std::streamsize>(central.size()));
        out.write(reinterpret_cast<const char*>(end.data()), static_cast<std::streamsize>(end.size()));
        return p;
    }();
    return path;
}

}  // namespace wyn::bench
