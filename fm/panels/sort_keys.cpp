#include "fm/panels/sort_keys.h"

#include <algorithm>

#include "fm/panels/mask_match.h"

namespace wyn {

std::string ExtensionSortKey(const FileEntry& e) {
    std::string_view name, ext;
    SplitNameExt(e.name, name, ext);
    std::string key = std::string(ext) + std::string(name);
    if (key.size() > 12) key.resize(12);
    if (e.IsDirectory()) key.insert(key.begin(), '\x01');
    return key;
}

namespace {
// Names compare character by character by code.
bool KeyLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}
}  // namespace

bool EntryLess(uint8_t key, const FileEntry& x, const FileEntry& y) {
    const bool xd = x.IsDirectory(), yd = y.IsDirectory();
    if (xd != yd) return xd;
    if (key == kSortExtension) return KeyLess(ExtensionSortKey(x), ExtensionSortKey(y));
    if (xd) return KeyLess(x.name, y.name);
    switch (key) {
        case kSortName: return KeyLess(x.name, y.name);
        case kSortTime: return x.time < y.time;
        case kSortSize: return x.size < y.size;
        default: return false;
    }
}

}  // namespace wyn
