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

#include <span>
#include <string_view>

namespace wyn {

class Dos;

// Returns a DOS code. A missing file is created. A read-only file gives access denied.
// The content is given as consecutive pieces, written one after the other.
int WriteWholeFile(const Dos& dos, std::string_view path, std::span<const std::string_view> pieces);
inline int WriteWholeFile(const Dos& dos, std::string_view path, std::string_view bytes) {
    return WriteWholeFile(dos, path, std::span<const std::string_view>(&bytes, 1));
}

}  // namespace wyn
