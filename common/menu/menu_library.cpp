/*
 * Parses a menu library held in memory. MenuLibraryVersion checks a length byte and twelve
 * signature characters. The directory that follows at offset 13 is ten 17-byte entries, each a
 * length byte, twelve id characters and a four-byte record offset. ReadMenuLibrary finds the entry
 * for an id and hands ReadRecords a Reader positioned at that offset. ReadRecords rebuilds the
 * submenu tree as a flat vector in which each submenu keeps its parent index and each item keeps
 * the index of the submenu it opens. Every read goes through Reader, so a short file ends in
 * kMenuTruncated rather than a read past the span.
 */
#include "common/menu/menu_library.h"

#include <vector>

#include "common/byte_fields.h"

namespace wyn {

namespace {

// A bounded cursor over the library bytes: every read checks what is left.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : b_(b) {}
    // Any position up to and including the end is accepted; at the end the next Byte fails, so the
    // record stream reports truncation.
    bool Seek(int64_t pos) {
        if (pos < 0 || static_cast<uint64_t>(pos) > b_.size()) return false;
        pos_ = static_cast<size_t>(pos);
        return true;
    }
    bool Byte(uint8_t& out) {
        if (pos_ >= b_.size()) return false;
        out = b_[pos_++];
        return true;
    }
    bool Bytes(uint8_t* out, size_t n) {
        // pos_ never exceeds the size, so the subtraction cannot wrap; on failure nothing is
        // copied and the cursor stays put.
        if (b_.size() - pos_ < n) return false;
        for (size_t i = 0; i < n; ++i) out[i] = b_[pos_ + i];
        pos_ += n;
        return true;
    }
    // A length byte and that many characters.
    bool String(std::string& out) {
        // The length is one byte, so a string holds 0 to 255 characters; the length byte stays
        // consumed even when the characters that follow are too few.
        uint8_t len = 0;
        if (!Byte(len) || b_.size() - pos_ < len) return false;
        out.assign(reinterpret_cast<const char*>(b_.data() + pos_), len);
        pos_ += len;
        return true;
    }

private:
    std::span<const uint8_t> b_;
    size_t pos_ = 0;
};

int32_t Int32At(const uint8_t* p) {
    return static_cast<int32_t>(Le32(p));
}

// A String[12] field of `size` 13 bytes: the length byte is clamped to the field.
std::string FixedString(const uint8_t* field, size_t capacity) {
    // A length byte larger than the field is cut to capacity: 200 with capacity 12 gives the
    // twelve stored characters. The caller must supply capacity + 1 readable bytes.
    const size_t len = field[0] < capacity ? field[0] : capacity;
    return std::string(reinterpret_cast<const char*>(field + 1), len);
}

std::string UpperId(std::string_view id) {
    // Cut to twelve characters first, then only ASCII a to z are raised; every other byte stays as
    // it is.
    std::string s(id.substr(0, kMenuIdMax));
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Reads the record stream that starts at the reader's position into `menu`.
int ReadRecords(Reader& r, int version, Menu& menu) {
    bool started = false;
    bool barClosed = false;
    int current = -1;  // submenu receiving items
    // A version 1 submenu block carries six colours (18 bytes) and version 2 carries eight (20
    // bytes), the same split the writer's BeginSubmenu emits.
    const size_t blockSize = version == 1 ? 18 : 20;
    for (;;) {
        uint8_t type = 0;
        if (!r.Byte(type)) return kMenuTruncated;
        if (type > kRecSettings) return kMenuOutOfOrder;
        // Until the start record has been seen, every other type is out of place; a second start
        // is refused in its case.
        if (!started && type != kRecStart) return kMenuOutOfOrder;
        switch (type) {
            case kRecStart:
                if (started) return kMenuOutOfOrder;
                if (!r.String(menu.selectKeys)) return kMenuTruncated;
                started = true;
                break;
            case kRecSubmenu: {
                uint8_t block[20] = {};
                Submenu s;
                // The whole record is read before its placement is checked, so a file cut inside a
                // misplaced record reports truncation (5) rather than 8.
                if (!r.Bytes(block, blockSize) || !r.String(s.header)) return kMenuTruncated;
                if (barClosed) return kMenuOutOfOrder;
                // A nested submenu hangs from the last item of the open submenu, and that item
                // must not already open one; the first submenu, the bar, is allowed only while the
                // vector is empty.
                if (current >= 0) {
                    Submenu& parent = menu.submenus[static_cast<size_t>(current)];
                    if (parent.items.empty() || parent.items.back().submenu >= 0) return kMenuOutOfOrder;
                    s.parent = current;
                    s.parentItem = static_cast<int>(parent.items.size()) - 1;
                } else if (!menu.submenus.empty()) {
                    return kMenuOutOfOrder;
                }
                s.left = block[0];
                s.top = block[1];
                s.right = block[2];
                s.bottom = block[3];
                s.helpRow = block[4];
                s.horizontal = block[5] != 0;
                for (size_t i = 0; i < 6; ++i) s.frame[i] = block[6 + i];
                for (size_t i = 0; i < 6; ++i) s.colours[i] = block[12 + i];
                // Version 1 has no bytes for the two extra colours, so the disabled colour copies
                // the item colour and the other is cleared.
                if (version == 1) {
                    s.colours[kColourDisabled] = s.colours[kColourItem];
                    s.colours[kColourHiliteHot] = 0;
                } else {
                    s.colours[6] = block[18];
                    s.colours[7] = block[19];
                }
                // The index is taken after push_back and then stored in the parent's last item.
                // Example: a bar at 0 with one item, then a submenu record, gives index 1 with
                // parent 0 and parentItem 0, and that item's submenu becomes 1.
                menu.submenus.push_back(std::move(s));
                const int index = static_cast<int>(menu.submenus.size()) - 1;
                if (current >= 0) {
                    menu.submenus[static_cast<size_t>(current)].items.back().submenu = index;
                }
                current = index;
                break;
            }
            case kRecItem: {
                uint8_t block[6] = {};
                MenuItem it;
                if (!r.Bytes(block, 6) || !r.String(it.text) || !r.String(it.help)) return kMenuTruncated;
                if (current < 0) return kMenuOutOfOrder;
                it.position = block[0];
                it.hotPos = block[1];
                it.key = Int32At(block + 2);
                menu.submenus[static_cast<size_t>(current)].items.push_back(std::move(it));
                break;
            }
            case kRecEndSubmenu:
                if (current < 0) return kMenuOutOfOrder;
                // Closing moves back to the parent; when that is negative the bar itself has
                // closed, and any further submenu record is refused.
                current = menu.submenus[static_cast<size_t>(current)].parent;
                if (current < 0) barClosed = true;
                break;
            case kRecEnd:
                // The end record needs at least one submenu but not a closed bar, so a stream that
                // ends with submenus still open is accepted as read.
                if (menu.submenus.empty()) return kMenuOutOfOrder;
                return kMenuOk;
            case kRecSettings: {
                uint8_t block[6] = {};
                if (!r.Bytes(block, 6)) return kMenuTruncated;
                if (current < 0) return kMenuOutOfOrder;
                // Byte 0 of the settings block is skipped; bytes 1 to 3 fill the first three
                // values, and bytes 4 and 5 form the fourth through Le16.
                auto& set = menu.submenus[static_cast<size_t>(current)].settings;
                set[0] = block[1];
                set[1] = block[2];
                set[2] = block[3];
                set[3] = Le16(block + 4);
                break;
            }
        }
    }
}

}  // namespace

int MenuLibraryVersion(std::span<const uint8_t> bytes) {
    // The first byte must be twelve and the next twelve bytes must equal a signature exactly; any
    // other length byte gives 0 even when the characters match.
    if (bytes.size() < 13 || bytes[0] != kMenuIdMax) return 0;
    const std::string_view sig(reinterpret_cast<const char*>(bytes.data() + 1), kMenuIdMax);
    if (sig == kMenuSignature1) return 1;
    if (sig == kMenuSignature2) return 2;
    return 0;
}

std::vector<std::string> MenuLibraryIds(std::span<const uint8_t> bytes) {
    std::vector<std::string> ids;
    // Below 183 bytes (13 + 10 × 17) no directory is read and the list stays empty. Entries with
    // an empty id or the single byte 0xFF are skipped.
    if (bytes.size() < kMenuHeaderSize) return ids;
    for (size_t i = 0; i < kMenuDirEntries; ++i) {
        std::string id = FixedString(bytes.data() + 13 + i * kMenuDirEntrySize, kMenuIdMax);
        if (id.empty() || id == "\xFF") continue;
        ids.push_back(std::move(id));
    }
    return ids;
}

MenuLoad ReadMenuLibrary(std::span<const uint8_t> bytes, std::string_view menuId) {
    MenuLoad out;
    const int version = MenuLibraryVersion(bytes);
    // The signature is checked before the size, so a short file that shows a signature reports 5
    // and one without reports 3.
    if (version == 0) {
        out.status = kMenuBadSignature;
        return out;
    }
    if (bytes.size() < kMenuHeaderSize) {
        out.status = kMenuTruncated;
        return out;
    }
    out.menu.version = version;
    const std::string want = UpperId(menuId);
    const uint8_t* found = nullptr;
    // The first entry whose id equals the upper-cased request wins; a later duplicate is never
    // reached.
    for (size_t i = 0; i < kMenuDirEntries && !found; ++i) {
        const uint8_t* e = bytes.data() + 13 + i * kMenuDirEntrySize;
        const std::string id = FixedString(e, kMenuIdMax);
        if (id.empty() || id == "\xFF") continue;
        if (id == want) found = e;
    }
    if (!found) {
        out.status = kMenuIdNotFound;
        return out;
    }
    Reader r(bytes);
    // The offset is a signed 32-bit value; a negative one or one past the end fails Seek and gives
    // 5.
    if (!r.Seek(Int32At(found + 13))) {
        out.status = kMenuTruncated;
        return out;
    }
    // The menu is filled as records arrive, so on failure it holds the partial tree; callers check
    // status first.
    out.status = ReadRecords(r, version, out.menu);
    return out;
}

std::string MenuLoadFailureText(std::string_view libraryName, std::string_view menuId, std::string_view cause) {
    // Each line starts with the bullet byte and a space; the cause line appears only for a
    // non-empty cause, giving four lines or five.
    const std::string bullet = "\xFE ";
    std::string s;
    s += bullet + "Unable to load menu!\n";
    s += bullet + "Menu File Name: " + std::string(libraryName) + "\n";
    s += bullet + "Menu ID: " + std::string(menuId) + "\n";
    if (!cause.empty()) s += bullet + std::string(cause) + "\n";
    s += bullet + "Program terminating.\n";
    return s;
}

}  // namespace wyn
