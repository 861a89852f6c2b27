// Writing a file's whole new content from the DOS side (editor saves,
// configuration, printouts to a file) so that a failure at any step leaves the
// old content as it was and the file keeps its owner, group, permission bits,
// extended attributes and other names; see ContentReplacement, which does it.
// A read-only file (in DOS terms) is never rewritten, and the new content is
// due for backup (archive bit set).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/dos_replace_content.h"

namespace wyn {

// Returns a DOS code. A missing file is created. A read-only file gives access denied.
// The content is given as consecutive pieces, written one after the other.
[[nodiscard]] DosCode WriteWholeFile(const Dos& dos, std::string_view path, std::span<const std::string_view> pieces);
[[nodiscard]] inline DosCode WriteWholeFile(const Dos& dos, std::string_view path, std::string_view bytes) {
    return WriteWholeFile(dos, path, std::span<const std::string_view>(&bytes, 1));
}

// A whole file of the program's own in a host folder that no drive need show
// (the session's runtime folder), with the same safety: newMode is the new
// file's exact permission bits, and durable puts file and folder on the disk
// before it returns. Returns a DOS code.
[[nodiscard]] DosCode WriteWholeHostFile(const std::string& hostPath, std::string_view bytes, mode_t newMode,
                                         bool durable);

// The same safety for content that comes as a stream of unknown length: it
// takes the name only at Commit. A write that is given up (Discard, or the
// object going away uncommitted) leaves the old file as it was. spoolDir is
// where content waits when it must be written in place and the file's own
// directory takes no scratch file.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile() { Discard(); }

    // DOS codes, as WriteWholeFile gives them.
    [[nodiscard]] DosCode Open(const Dos& dos, std::string_view path, const std::string& spoolDir);
    [[nodiscard]] DosCode Write(const void* data, size_t n);
    [[nodiscard]] DosCode Commit();
    void Discard();
    bool IsOpen() const { return content_.has_value() && content_->IsOpen(); }

private:
    const Dos* dos_ = nullptr;
    std::string hostName_;  // the file's own name, for the DOS attributes
    std::optional<ContentReplacement> content_;
};

}  // namespace wyn
