// Writing a menu library: the record stream of one menu, and the whole file
// with its header and directory. Used by the generator of our own library and
// by tests that need libraries of every shape, damaged ones included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/menu_model.h"

namespace wyn {

// Appends records one by one, exactly as told (no checks: tests use it to write
// records out of place).
class MenuRecordWriter {
public:
    explicit MenuRecordWriter(int version = 2) : version_(version) {}

    void Start(std::string_view selectKeys);
    void BeginSubmenu(const Submenu& s);  // block and header; items are not written
    void Item(const MenuItem& it);
    void EndSubmenu();
    void End();
    void Settings(const std::array<uint16_t, 4>& values);
    void Raw(std::string_view bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    void String(std::string_view s);  // longer than 255 characters is cut
    int version_;
    std::vector<uint8_t> bytes_;
};

// The record stream of a whole menu: the bar and every submenu nested under the
// item that opens it, settings written when they differ from the defaults.
std::vector<uint8_t> EncodeMenuRecords(const Menu& menu, int version);

struct MenuLibraryEntry {
    std::string id;                // stored upper-cased, cut to 12 characters
    std::vector<uint8_t> records;  // the menu's record stream
};

// Header, directory (at most ten entries; the rest are free) and the record streams
// one after the other.
std::vector<uint8_t> BuildMenuLibrary(int version, const std::vector<MenuLibraryEntry>& menus);

}  // namespace wyn
