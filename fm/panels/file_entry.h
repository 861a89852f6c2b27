// One listed file or directory of a panel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wyn {

struct FileEntry {
    bool selected = false;
    uint8_t attr = 0;
    uint32_t time = 0;   // packed DOS date (high word) and time (low word)
    int64_t size = 0;    // bytes; the host can hold files past 2 GB
    std::string name;    // up to 12 characters: directories upper case, files lower case
    std::optional<std::string> description;
    // The real name (host text) when `name` is an alias of it: an archive member
    // whose stored name is no valid 8.3 name.
    std::optional<std::string> hostName;

    bool IsDirectory() const { return (attr & 0x10) != 0; }
};

}  // namespace wyn
