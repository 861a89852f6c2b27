// A level-0 LHarc member around coded "-lh1-" data, as lhasa reads it: the
// codec's cross-checks and its benchmark hand our streams to lhasa this way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wyn::test {

// CRC-16 of LHarc members: reflected polynomial A001h, start 0.
inline uint16_t Crc16(const std::vector<uint8_t>& data) {
    uint16_t crc = 0;
    for (uint8_t b : data) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// One level-0 member holding coded -lh1- data, then the end mark.
inline std::vector<uint8_t> Lh1Archive(const std::string& name, const std::vector<uint8_t>& coded,
                                       const std::vector<uint8_t>& original) {
    std::vector<uint8_t> h;
    for (char c : std::string("-lh1-")) h.push_back(static_cast<uint8_t>(c));
    Put32(h, static_cast<uint32_t>(coded.size()));
    Put32(h, static_cast<uint32_t>(original.size()));
    Put32(h, 0x5A8C6000);  // a DOS stamp
    h.push_back(0x20);     // attribute
    h.push_back(0);        // header level
    h.push_back(static_cast<uint8_t>(name.size()));
    h.insert(h.end(), name.begin(), name.end());
    const uint16_t crc = Crc16(original);
    h.push_back(static_cast<uint8_t>(crc));
    h.push_back(static_cast<uint8_t>(crc >> 8));
    uint8_t sum = 0;
    for (uint8_t b : h) sum = static_cast<uint8_t>(sum + b);
    std::vector<uint8_t> out;
    out.reserve(2 + h.size() + coded.size() + 1);
    out.push_back(static_cast<uint8_t>(h.size()));
    out.push_back(sum);
    out.insert(out.end(), h.begin(), h.end());
    out.insert(out.end(), coded.begin(), coded.end());
    out.push_back(0);
    return out;
}

}  // namespace wyn::test
