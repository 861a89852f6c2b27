// Loading a menu from the library file through the DOS file services.
#pragma once

#include <string>
#include <string_view>

#include "common/menu/menu_library.h"

namespace wyn {

class Dos;

// The library is small; a file larger than this is refused with status 1 rather
// than read into memory.
inline constexpr int64_t kMenuLibraryMaxSize = 1 << 20;

// Opens `libraryPath` (a DOS path) read-only and reads menu `menuId` from it.
// Status 2 when the file is missing or cannot be opened or read.
MenuLoad LoadMenuLibrary(const Dos& dos, std::string_view libraryPath, std::string_view menuId);

// What went wrong with the library at hostPath, in one line: the file not found,
// a limit of the process, a damaged file, no such menu in it.
std::string MenuLoadCause(const MenuLoad& load, std::string_view hostPath, std::string_view menuId);

}  // namespace wyn
