#include "fm/panels/sort_keys.h"

#include <algorithm>
#include <string_view>

#include "fm/panels/mask_match.h"

namespace wyn {

namespace {
// The extension key written into a buffer: a sort of a large directory builds it
// twice per comparison, millions of times.
struct ExtensionKey {
    char text[13];
    size_t size = 0;
    explicit ExtensionKey(const FileEntry& e) {
        std::string_view name, ext;
        SplitNameExt(e.name, name, ext);
        if (e.IsDirectory()) text[size++] = '\x01';
        const size_t limit = size + 12;
        for (std::string_view part : {ext, name})
            for (size_t i = 0; i < part.size() && size < limit; ++i) text[size++] = part[i];
    }
    std::string_view View() const { return {text, size}; }
};

// Names compare character by character by code.
bool KeyLess(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}
}  // namespace

std::string ExtensionSortKey(const FileEntry& e) { return std::string(ExtensionKey(e).View()); }

bool EntryLess(uint8_t key, const FileEntry& x, const FileEntry& y) {
    const bool xd = x.IsDirectory(), yd = y.IsDirectory();
    if (xd != yd) return xd;
    if (key == kSortExtension) return KeyLess(ExtensionKey(x).View(), ExtensionKey(y).View());
    if (xd) return KeyLess(x.name, y.name);
    switch (key) {
        case kSortName: return KeyLess(x.name, y.name);
        case kSortTime: return x.time < y.time;
        case kSortSize: return x.size < y.size;
        default: return false;
    }
}

}  // namespace wyn
