#include "common/menu/menu_library_file.h"

#include <vector>

#include "platform/dos/dos.h"

namespace wyn {

MenuLoad LoadMenuLibrary(const Dos& dos, std::string_view libraryPath, std::string_view menuId) {
    MenuLoad out;
    DosFile f;
    if (dos.Open(libraryPath, DosOpenMode::Read, f) != kDosOk) {
        out.status = kMenuFileMissing;
        return out;
    }
    const int64_t size = f.Size();
    if (size < 0) {
        out.status = kMenuFileMissing;
        return out;
    }
    if (size > kMenuLibraryMaxSize) {
        out.status = kMenuNoMemory;
        return out;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t got = 0;
    if (f.Read(bytes.data(), bytes.size(), got) != kDosOk) {
        out.status = kMenuFileMissing;
        return out;
    }
    bytes.resize(got);  // a file that shrank under us is read as it is now
    IgnoreError(f.Close());  // opened for reading: nothing depends on the close
    return ReadMenuLibrary(bytes, menuId);
}

}  // namespace wyn
