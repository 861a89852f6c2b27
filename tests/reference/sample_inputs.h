// Inputs of the kinds users compress, made the same way for the codec's tests
// and its benchmark.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wyn::test {

// "The quick brown fox N jumps ..." lines with a time and a level, as a log.
inline std::vector<uint8_t> LogLines(size_t n) {
    static const char* const kLevels[] = {"INFO", "INFO", "INFO", "WARN", "DEBUG"};
    std::vector<uint8_t> v;
    v.reserve(n + 128);
    char line[128];
    for (unsigned i = 0; v.size() < n; ++i) {
        const int len = std::snprintf(line, sizeof line,
                                      "2026-12-13 %02u:%02u:%02u.%03u %s The quick brown fox %u jumps over the lazy dog\n",
                                      (i / 360000) % 24, (i / 6000) % 60, (i / 100) % 60, (i * 7) % 1000,
                                      kLevels[i % 5], i);
        v.insert(v.end(), line, line + len);
    }
    v.resize(n);
    return v;
}

// The files of a folder in name order (with recurse, of its folders too), one
// after another, up to n bytes.
inline std::vector<uint8_t> FilesOf(const std::filesystem::path& folder, const std::string& extension, size_t n,
                                    bool recurse = false) {
    std::vector<std::filesystem::path> paths;
    const auto take = [&](const std::filesystem::directory_entry& e) {
        if (e.is_regular_file() && (extension.empty() || e.path().extension() == extension)) paths.push_back(e.path());
    };
    if (recurse) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) take(e);
    } else {
        for (const auto& e : std::filesystem::directory_iterator(folder)) take(e);
    }
    std::sort(paths.begin(), paths.end());
    std::vector<uint8_t> v;
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        v.insert(v.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (v.size() >= n) break;
    }
    v.resize(std::min(v.size(), n));
    return v;
}

// The first n bytes of the running program.
inline std::vector<uint8_t> ThisProgram(size_t n) {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::vector<uint8_t> v(n);
    in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(n));
    v.resize(static_cast<size_t>(in.gcount()));
    return v;
}

}  // namespace wyn::test
