// The menu library KESTRAL.LIB: a 183-byte header (signature and a directory of
// ten menus) followed by each menu's record stream. This reads one menu out of
// the library's bytes; menu_library_file.h opens the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/menu_model.h"
#include "platform/dos/dos_code.h"

namespace wyn {

inline constexpr std::string_view kMenuLibraryName = "KESTRAL.LIB";
inline constexpr std::string_view kMenuSignature1 = "TPROMENULIB1";
inline constexpr std::string_view kMenuSignature2 = "TPROMENULIB2";
inline constexpr size_t kMenuHeaderSize = 183;
inline constexpr size_t kMenuDirEntries = 10;
inline constexpr size_t kMenuDirEntrySize = 17;
inline constexpr size_t kMenuIdMax = 12;

// Status of loading a menu (0 = success).
enum MenuLoadStatus : int {
    kMenuOk = 0,
    kMenuNoMemory = 1,
    kMenuFileMissing = 2,
    kMenuBadSignature = 3,
    kMenuIdNotFound = 4,
    kMenuTruncated = 5,   // the file ends inside a record (or the header)
    kMenuOutOfOrder = 8,  // a record where it cannot stand, or an unknown record type
};

// Record types of a menu's record stream.
enum MenuRecord : uint8_t {
    kRecStart = 0,
    kRecSubmenu = 1,
    kRecItem = 2,
    kRecEndSubmenu = 3,
    kRecEnd = 4,
    kRecSettings = 5,
};

struct MenuLoad {
    int status = kMenuOk;
    // For status 2: why the file could not be opened or read.
    DosCode fileCode = DosCode::Ok;
    // Whatever was read up to the first error; callers use it only when status is 0.
    Menu menu;
};

// Reads the menu `menuId` (cut to 12 characters, upper-cased) from the bytes of a library.
//
// Besides the library's own rules, a record stands out of place (status 8) when:
//  - an item, a submenu end or a settings record comes with no submenu open;
//  - a submenu record comes after the menu bar was closed (a second bar);
//  - a submenu record other than the bar does not follow an item of the current
//    submenu, or follows one that already opens a submenu: a submenu hangs from the
//    item just before it, and an item opens at most one;
//  - the end record comes before any submenu.
// A file shorter than the header whose first bytes already show a signature gives 5;
// one that does not gives 3. A directory offset outside the file gives 5.
MenuLoad ReadMenuLibrary(std::span<const uint8_t> bytes, std::string_view menuId);

// The library's version from its signature: 1, 2, or 0 when it is neither.
int MenuLibraryVersion(std::span<const uint8_t> bytes);

// The menu ids of a library's directory, free and deleted entries left out.
std::vector<std::string> MenuLibraryIds(std::span<const uint8_t> bytes);

// The console text for a menu that could not be loaded: four CP437 lines, each
// ending in '\n', to be written to the standard output before exiting with code 1.
// A cause (MenuLoadCause) goes on a line of its own before the last.
std::string MenuLoadFailureText(std::string_view libraryName, std::string_view menuId, std::string_view cause = {});


}  // namespace wyn
