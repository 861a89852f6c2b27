/*
 * Encodes menus into the record stream that ReadRecords parses, and assembles whole libraries.
 * MenuRecordWriter appends one record per call with no ordering checks. EncodeMenuRecords drives
 * it through WriteTree in the order the reader requires. BuildMenuLibrary lays the resulting
 * streams after a 183-byte header whose directory offsets point at them.
 */
#include "common/menu/menu_library_writer.h"

#include "common/menu/menu_library.h"

namespace wyn {

namespace {

void PutInt32(std::vector<uint8_t>& b, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    // Low byte first: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// Depth first, each submenu right after the item that opens it. Iterative, so a
// deeply nested menu read from a file cannot exhaust the stack; a submenu that
// is somehow referenced twice is written once.
void WriteTree(const Menu& menu, MenuRecordWriter& w) {
    std::vector<bool> written(menu.submenus.size(), false);
    // Settings follow their submenu record at once, and only when they differ from a
    // default-constructed Submenu's, so unchanged settings cost no record.
    auto begin = [&](size_t index) {
        const Submenu& s = menu.submenus[index];
        written[index] = true;
        w.BeginSubmenu(s);
        if (s.settings != Submenu{}.settings) w.Settings(s.settings);
    };
    struct Open {
        size_t sub;
        size_t next;
    };
    // Each entry is an open submenu and the next of its items to write; popping one writes its end
    // record.
    std::vector<Open> stack;
    begin(0);
    stack.push_back({0, 0});
    while (!stack.empty()) {
        const Submenu& s = menu.submenus[stack.back().sub];
        if (stack.back().next >= s.items.size()) {
            w.EndSubmenu();
            stack.pop_back();
            continue;
        }
        const MenuItem& it = s.items[stack.back().next++];
        w.Item(it);
        // Index 0 is the bar and is never descended into again. An out-of-range or already written
        // index writes the item alone, so a reader sees that item open nothing. Example: bar items
        // A (opens 1) and B, with submenu 1 holding item C, gives Submenu 0, A, Submenu 1, C, End,
        // B, End.
        if (it.submenu > 0 && static_cast<size_t>(it.submenu) < menu.submenus.size() &&
            !written[static_cast<size_t>(it.submenu)]) {
            begin(static_cast<size_t>(it.submenu));
            stack.push_back({static_cast<size_t>(it.submenu), 0});
        }
    }
}

}  // namespace

void MenuRecordWriter::String(std::string_view s) {
    // Strings over 255 bytes are cut so their length fits the length byte.
    const size_t n = s.size() < 255 ? s.size() : 255;
    bytes_.push_back(static_cast<uint8_t>(n));
    bytes_.insert(bytes_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

void MenuRecordWriter::Start(std::string_view selectKeys) {
    bytes_.push_back(kRecStart);
    String(selectKeys);
}

void MenuRecordWriter::BeginSubmenu(const Submenu& s) {
    bytes_.push_back(kRecSubmenu);
    const uint8_t head[6] = {s.left, s.top, s.right, s.bottom, s.helpRow, static_cast<uint8_t>(s.horizontal ? 1 : 0)};
    bytes_.insert(bytes_.end(), head, head + 6);
    bytes_.insert(bytes_.end(), s.frame.begin(), s.frame.end());
    // Six head bytes, the frame and 6 or 8 colours make the 18- or 20-byte block that ReadRecords
    // expects for the version.
    const size_t colours = version_ == 1 ? 6 : 8;
    bytes_.insert(bytes_.end(), s.colours.begin(), s.colours.begin() + static_cast<std::ptrdiff_t>(colours));
    String(s.header);
}

void MenuRecordWriter::Item(const MenuItem& it) {
    bytes_.push_back(kRecItem);
    bytes_.push_back(it.position);
    bytes_.push_back(it.hotPos);
    PutInt32(bytes_, it.key);
    String(it.text);
    String(it.help);
}

void MenuRecordWriter::EndSubmenu() { bytes_.push_back(kRecEndSubmenu); }
void MenuRecordWriter::End() { bytes_.push_back(kRecEnd); }

void MenuRecordWriter::Settings(const std::array<uint16_t, 4>& v) {
    bytes_.push_back(kRecSettings);
    // The leading zero fills the byte ReadRecords skips; the first three values keep only their
    // low byte.
    bytes_.push_back(0);
    for (int i = 0; i < 3; ++i) bytes_.push_back(static_cast<uint8_t>(v[static_cast<size_t>(i)]));
    bytes_.push_back(static_cast<uint8_t>(v[3] & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(v[3] >> 8));
}

std::vector<uint8_t> EncodeMenuRecords(const Menu& menu, int version) {
    MenuRecordWriter w(version);
    w.Start(menu.selectKeys);
    // A menu with no submenus still gets start and end records, which ReadRecords rejects with
    // status 8.
    if (!menu.submenus.empty()) WriteTree(menu, w);
    w.End();
    return w.Bytes();
}

std::vector<uint8_t> BuildMenuLibrary(int version, const std::vector<MenuLibraryEntry>& menus) {
    std::vector<uint8_t> out(kMenuHeaderSize, 0);
    // Any version other than 1 writes the second signature.
    const std::string_view sig = version == 1 ? kMenuSignature1 : kMenuSignature2;
    out[0] = static_cast<uint8_t>(sig.size());
    for (size_t i = 0; i < sig.size(); ++i) out[1 + i] = static_cast<uint8_t>(sig[i]);
    for (size_t i = 0; i < menus.size() && i < kMenuDirEntries; ++i) {
        const size_t e = 13 + i * kMenuDirEntrySize;
        std::string id = menus[i].id.substr(0, kMenuIdMax);
        for (char& c : id)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out[e] = static_cast<uint8_t>(id.size());
        for (size_t k = 0; k < id.size(); ++k) out[e + 1 + k] = static_cast<uint8_t>(id[k]);
        // Each offset is the header plus all streams before it: the first menu starts at 183, the
        // second at 183 plus the first stream's length. Menus after the tenth are dropped, and
        // unused entries stay zero-length, which readers skip.
        const auto offset = static_cast<uint32_t>(out.size());
        for (int k = 0; k < 4; ++k) out[e + 13 + static_cast<size_t>(k)] = static_cast<uint8_t>(offset >> (8 * k));
        out.insert(out.end(), menus[i].records.begin(), menus[i].records.end());
    }
    return out;
}

}  // namespace wyn
