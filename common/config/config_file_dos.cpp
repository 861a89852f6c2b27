/*
 * Implements ConfigStore over the Dos layer. Attribute lookups, deletes and renames pass straight
 * through. Reads fill a buffer of the requested size and trim it to what arrived. Whole-file
 * replacement is handed to WriteWholeFile.
 */
#include "common/config/config_file.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_safe_write.h"

namespace wyn {

std::optional<uint8_t> DosConfigStore::Attributes(const std::string& path) {
    uint8_t attr = 0;
    // Any GetAttr failure, not only a missing file, reads as no file.
    if (dos_.GetAttr(path, attr) != kDosOk) return std::nullopt;
    return attr;
}

DosCode DosConfigStore::ReadFile(const std::string& path, size_t n, std::vector<uint8_t>& out) {
    out.assign(n, 0);
    DosFile f;
    if (DosCode rc = dos_.Open(path, DosOpenMode::Read, f); rc != kDosOk) {
        out.clear();
        return rc;
    }
    size_t got = 0;
    DosCode rc = f.Read(out.data(), n, got);
    // After a short read, out holds only the bytes actually read.
    out.resize(got);
    IgnoreError(f.Close());  // opened for reading: nothing depends on the close
    if (rc == kDosOk && got < n) rc = kDosReadPastEnd;
    return rc;
}

DosCode DosConfigStore::Delete(const std::string& path) { return dos_.Delete(path); }

DosCode DosConfigStore::Rename(const std::string& from, const std::string& to) { return dos_.Rename(from, to); }

DosCode DosConfigStore::ReplaceWhole(const std::string& path, std::span<const uint8_t> bytes) {
    return WriteWholeFile(dos_, path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace wyn
