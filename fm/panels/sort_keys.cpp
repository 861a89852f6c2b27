#include "fm/panels/sort_keys.h"

#include <algorithm>
#include <string_view>

#include "fm/panels/mask_match.h"
#include "platform/ascii_case.h"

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
// Host names as a long-name shell orders them: letters without case, so that
// "apple" and "Banana" sit where a reader looks for them, then bytes, so that
// "Readme" and "readme" always come out in one order.
int FoldedCompare(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiLower(a[i])), cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The extension of a host name: after its last point, none for a name whose only
// point leads it (".profile").
void SplitHostName(std::string_view host, std::string_view& name, std::string_view& ext) {
    const size_t dot = host.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        name = host;
        ext = {};
        return;
    }
    name = host.substr(0, dot);
    ext = host.substr(dot + 1);
}

bool HostNameLess(uint8_t key, const FileEntry& x, const FileEntry& y) {
    if (key == kSortExtension) {
        std::string_view xn, xe, yn, ye;
        SplitHostName(x.HostName(), xn, xe);
        SplitHostName(y.HostName(), yn, ye);
        if (const int c = FoldedCompare(xe, ye); c != 0) return c < 0;
        return FoldedCompare(xn, yn) < 0;
    }
    return FoldedCompare(x.HostName(), y.HostName()) < 0;
}

}  // namespace

std::string ExtensionSortKey(const FileEntry& e) { return std::string(ExtensionKey(e).View()); }

bool EntryLess(uint8_t key, const FileEntry& x, const FileEntry& y, bool hostNames) {
    const bool xd = x.IsDirectory(), yd = y.IsDirectory();
    if (xd != yd) return xd;
    if (hostNames && xd && (x.name == ".." || y.name == "..")) return y.name != "..";  // ".." heads the list
    if (hostNames && (xd || key == kSortName || key == kSortExtension)) return HostNameLess(key, x, y);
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
