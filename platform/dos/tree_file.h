// Where a drive's directory-tree cache lives and how its bytes are read and
// written. The file sits in the drive's root when that directory takes new
// files; otherwise (a root such as / for a normal user) it lives in the
// per-user cache directory, one file per drive letter and host root, so two
// maps of one letter never share a tree.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_code.h"

namespace wyn {

class Dos;

inline constexpr std::string_view kTreeFileName = "TREEINFO.WYN";

// The host path of the tree file of a drive; nullopt when the drive is not
// mapped or has no place for one (root not writable and no cache directory).
std::optional<std::string> TreeFileHostPath(const Dos& dos, char drive);

// The whole file; kDosFileNotFound when there is none. Files larger than
// maxBytes are refused (kDosBadFormat) without being read.
DosCode ReadTreeFile(const Dos& dos, char drive, size_t maxBytes, std::string& bytes);

// Replaces the file in one step (a new file beside it, renamed over it), so a
// failure leaves the previous tree as it was. Returns a DOS code.
[[nodiscard]] DosCode WriteTreeFile(const Dos& dos, char drive, std::string_view bytes);

}  // namespace wyn
