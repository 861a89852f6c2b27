// Loading a file into the editor and writing it back.
#include <memory>

#include "kit/editor/editor.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_safe_write.h"

namespace wyn {

// Each DOS open failure maps to an EditLoadResult: a missing file gives kEditNotFound, a bad path
// or denied access gives kEditBadName, and anything else gives kEditReadError. The editor's text
// changes only after every check has passed, so any early return leaves the current text as it
// was.
int Editor::Load(const Dos& dos, std::string_view path) {
    DosFile f;
    const DosCode rc = dos.Open(path, DosOpenMode::Read, f);
    if (rc == kDosFileNotFound) return kEditNotFound;
    if (rc == kDosPathNotFound || rc == kDosInvalidAccess) return kEditBadName;
    if (rc != kDosOk) return kEditReadError;
    const int64_t size = f.Size();
    if (size < 0) return kEditReadError;
    // The size is checked before the buffer is allocated, so a file over maxBytes is rejected
    // without being read.
    if (static_cast<uint64_t>(size) > settings_.maxBytes) return kEditTooLarge;
    // Left uninitialised: the read fills it, and a large file costs one pass, not two.
    auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size) + 1);
    size_t got = 0;
    if (f.Read(bytes.get(), static_cast<size_t>(size), got) != kDosOk) return kEditReadError;
    if (f.Close() != kDosOk) return kEditCloseError;
    const TextEncoding enc = DetectEncoding(std::string_view(bytes.get(), got), true);
    EditText loaded;
    loaded.Assign(std::move(bytes), got);
    // The line limit is checked on the loaded copy before anything is swapped in. SetText({}) then
    // resets the editor as for a fresh text. The encoding is set last, so the one detected here
    // wins.
    if (loaded.FileLines() > settings_.maxLines) return kEditTooLarge;
    SetText({});
    text_ = std::move(loaded);
    encoding_ = enc;
    return kEditLoaded;
}

DosResult Editor::Save(const Dos& dos, std::string_view path) {
    const std::vector<std::string_view> pieces = text_.Pieces();
    const DosResult rc = WriteWholeFile(dos, path, pieces);
    if (rc != kDosOk) return rc;
    // The saved version moves only when the write succeeds, so after a failure Modified() stays
    // true.
    savedVersion_ = history_.Version();
    return kDosOk;
}

}  // namespace wyn
