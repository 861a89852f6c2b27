// Writing a file's whole new content so that a failure at any step leaves the
// old content as it was: the bytes go to a new file beside it, flushed to the
// disk, which then takes the old name in one step with the old file's
// permission bits, owner, extended attributes (the DOS attributes among them).
//
// A file that other names share - a symbolic link or several hard links - is
// written in place through that name instead, so the other names see the new
// content; room for the whole content is claimed first, so a full disk stops
// the write before anything changed. The same happens when the new file
// could not keep the old one's owner, or when the folder takes no new files.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace wyn {

class TempFile;
struct OldFile;

// Returns a DOS code. A missing file is created. A read-only file gives access denied.
// The content is given as consecutive pieces, written one after the other.
int WriteWholeFile(const Dos& dos, std::string_view path, std::span<const std::string_view> pieces);
inline int WriteWholeFile(const Dos& dos, std::string_view path, std::string_view bytes) {
    return WriteWholeFile(dos, path, std::span<const std::string_view>(&bytes, 1));
}

// The same safety for content that comes as a stream of unknown length: written
// to a new file beside the old one, which takes the old name only at Commit. A
// write that is given up (Discard, or the object going away uncommitted) leaves
// the old file as it was. A file shared with other names is written through its
// name at Commit, the content waiting in an unseen scratch file in spoolDir till then.
class ReplacingFile {
public:
    ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    // DOS codes, as WriteWholeFile gives them.
    [[nodiscard]] int Open(const Dos& dos, std::string_view path, const std::string& spoolDir);
    [[nodiscard]] int Write(const void* data, size_t n);
    [[nodiscard]] int Commit();
    void Discard();
    bool IsOpen() const { return old_ != nullptr; }

private:
    const Dos* dos_ = nullptr;
    std::unique_ptr<OldFile> old_;
    DosFile file_;       // the new file beside the old one
    std::string temp_;   // its DOS path while it is ours to remove
    std::unique_ptr<TempFile> spool_;
    uint64_t spooled_ = 0;
};

}  // namespace wyn
