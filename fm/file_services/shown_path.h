// How a DOS path is shown to the user. In the Long names mode the shell names
// files by their host names, so a path in a dialog, a message, a progress
// window or on the panel's path line is the host path under its drive letter
// ("C:\My Files\Report 2026.txt", UTF-8); otherwise it is the DOS path itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wyn {

class Dos;

// The path as shown: in the Long names mode the drive, then the host names of
// its components (a component not there yet as given); the DOS path itself
// otherwise, and for a path that names nothing on a drive (an archive's inside).
// A trailing "\" is kept.
std::string ShownPath(const Dos& dos, std::string_view dosPath);
// The same fitted to `width` columns: the DOS path shortened as every path is
// ("C:\..", then its end); in the Long names mode the host path in cells, cut
// with "…" after its drive.
std::string ShownPathIn(const Dos& dos, std::string_view dosPath, int width);
// For a message line where the DOS path stands whole, unmarked: in the Long
// names mode the host path, marked for the box to cut (path_in_text.h), as a
// host name may be far longer than any DOS path.
std::string ShownPathInBox(const Dos& dos, std::string_view dosPath);
// A file's name as shown: its host name in the Long names mode, else its DOS name.
// hostName may be empty (no other name than the DOS one).
std::string ShownName(const Dos& dos, std::string_view dosName, std::string_view hostName);

}  // namespace wyn
