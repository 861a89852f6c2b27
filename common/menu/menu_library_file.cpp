/*
 * Reads a library file whole through the Dos services and passes its bytes to ReadMenuLibrary.
 * Open, size and read failures become status 1 or 2, with any DOS code kept in fileCode.
 * MenuLoadCause then words a status as one line for the console.
 */
#include "common/menu/menu_library_file.h"

#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace wyn {

MenuLoad LoadMenuLibrary(const Dos& dos, std::string_view libraryPath, std::string_view menuId) {
    MenuLoad out;
    DosFile f;
    if (const DosCode rc = dos.Open(libraryPath, DosOpenMode::Read, f); rc != kDosOk) {
        out.status = kMenuFileMissing;
        out.fileCode = rc;
        return out;
    }
    const int64_t size = f.Size();
    // A size that cannot be found is status 2 with fileCode left at Ok.
    if (size < 0) {
        out.status = kMenuFileMissing;
        return out;
    }
    // Checked before allocating, so a file over 1 MiB is never read into the vector.
    if (size > kMenuLibraryMaxSize) {
        out.status = kMenuNoMemory;
        return out;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t got = 0;
    if (const DosCode rc = f.Read(bytes.data(), bytes.size(), got); rc != kDosOk) {
        out.status = kMenuFileMissing;
        out.fileCode = rc;
        return out;
    }
    bytes.resize(got);  // a file that shrank under us is read as it is now
    IgnoreError(f.Close());  // opened for reading: nothing depends on the close
    return ReadMenuLibrary(bytes, menuId);
}

std::string MenuLoadCause(const MenuLoad& load, std::string_view hostPath, std::string_view menuId) {
    const std::string path(hostPath);
    switch (load.status) {
        case kMenuOk: return {};
        case kMenuNoMemory: return "Too large for a menu library: " + path;
        case kMenuFileMissing:
            // A non-empty text from LimitCause takes precedence over the not-found and DOS-error
            // wording.
            if (const std::string limit = LimitCause(load.fileCode); !limit.empty()) return limit;
            if (load.fileCode == DosCode::FileNotFound || load.fileCode == DosCode::PathNotFound)
                return "Not found: " + path;
            return "Unreadable (DOS error " + std::to_string(DosErrorNumber(load.fileCode)) + "): " + path;
        case kMenuIdNotFound: return "No menu " + std::string(menuId) + " in " + path;
        // Statuses 3, 5 and 8 all read as a damaged file.
        default: return "Damaged: " + path;
    }
}

}  // namespace wyn
