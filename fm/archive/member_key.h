// The key one member is found by in every reader of an archive. The DOS readers
// keep a name as stored ("DOCS\A.TXT" in an LZH header), libarchive hands it
// over with "/" between its levels; a directory may end in a separator or not.
#pragma once

#include <string>
#include <string_view>

namespace wyn {

inline std::string MemberKey(std::string_view stored) {
    std::string key(stored);
    for (char& c : key)
        if (c == '\\') c = '/';
    while (!key.empty() && key.back() == '/') key.pop_back();
    return key;
}

}  // namespace wyn
