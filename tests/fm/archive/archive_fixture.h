// Loading the archive fixtures of tests/data/archive into memory.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "support/test_paths.h"

namespace wyn::test {

inline std::string ArchiveFixturePath(const std::string& name) {
    return wyn::TestDataDir() + "/archive/" + name;
}

inline std::vector<uint8_t> LoadArchiveFixture(const std::string& name) {
    std::ifstream in(ArchiveFixturePath(name), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline uint16_t DosDate(int year, int month, int day) {
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
inline uint16_t DosTime(int hour, int minute, int second) {
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

}  // namespace wyn::test
