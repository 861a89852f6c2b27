// Inputs shared by the codec and encryption tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace wyn::test {

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed = 1) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// Text with the repetition of real prose: words drawn from a small vocabulary.
inline std::vector<uint8_t> TextBytes(size_t n, uint32_t seed = 2) {
    static const char* const kWords[] = {"the ",   "panel ", "file ",  "directory ", "encrypt ", "of ",
                                         "and ",   "to ",    "copy ",  "window ",    "key ",     "a ",
                                         "with ",  "DOS ",   "shell ", "is ",        "\r\n",     "program "};
    std::mt19937 rng(seed);
    std::vector<uint8_t> v;
    v.reserve(n + 16);
    while (v.size() < n) {
        const std::string w = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
        v.insert(v.end(), w.begin(), w.end());
    }
    v.resize(n);
    return v;
}

// Bytes of seven bits at random: they compress a little (to about 88 %), as
// the header of a file of compressed data might.
inline std::vector<uint8_t> SevenBitBytes(size_t n, uint32_t seed = 3) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng() & 0x7F);
    return v;
}

inline std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::vector<uint8_t> AllByteValues() {
    std::vector<uint8_t> v(256);
    for (int i = 0; i < 256; ++i) v[i] = static_cast<uint8_t>(i);
    return v;
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace wyn::test
