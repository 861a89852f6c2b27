// The plain, slow reading of a text that LineFile must agree with: Ctrl-Z marks
// at block ends and at the end dropped, lines ended by CR LF, LF or CR, at most
// 255 characters kept, a last line without an ending kept if it is not empty.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wyn::test {

inline std::vector<std::string> ReferenceLines(const std::string& bytes, size_t blockSize) {
    std::string s;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const bool mark = bytes[i] == '\x1A' && ((i + 1) % blockSize == 0 || i + 1 == bytes.size());
        if (!mark) s += bytes[i];
    }
    std::vector<std::string> lines;
    std::string cur;
    size_t len = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            lines.push_back(cur);
            cur.clear();
            len = 0;
            continue;
        }
        if (cur.size() < 255) cur += c;
        ++len;
    }
    if (len > 0) lines.push_back(cur);
    return lines;
}

}  // namespace wyn::test
