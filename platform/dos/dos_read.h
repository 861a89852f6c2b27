// Reading a small file whole (help, descriptions, lists), with a size limit so a
// huge file given by mistake cannot exhaust memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wyn {

class Dos;

// The bytes of the file; nullopt when it cannot be opened or read, or is larger than limit.
std::optional<std::string> ReadWholeDosFile(const Dos& dos, std::string_view path, size_t limit = 8u << 20);

}  // namespace wyn
