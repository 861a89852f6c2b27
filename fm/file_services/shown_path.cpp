/*
 * Maps DOS paths to the form shown in Long names mode by asking the DOS layer for the host path
 * and rewriting its part below the drive root under the drive letter. The fitted and message-box
 * variants both build on ShownPath.
 */
#include "fm/file_services/shown_path.h"

#include <algorithm>
#include <optional>

#include "common/path_in_text.h"
#include "common/ui/dialogs.h"
#include "kit/text_cells.h"
#include "platform/dos/dos.h"

namespace wyn {

std::string ShownPath(const Dos& dos, std::string_view dosPath) {
    // Only a full drive path such as "C:\x" is translated. The bare root "C:\", any other form,
    // and every path outside Long names mode come back unchanged.
    if (!dos.LongNames() || dosPath.size() <= 3 || dosPath[1] != ':' || dosPath[2] != '\\') return std::string(dosPath);
    const bool dir = dosPath.back() == '\\';
    const std::string root = dos.DriveRoot(dosPath[0]);
    const std::optional<std::string> host = dos.HostPath(dir ? dosPath.substr(0, dosPath.size() - 1) : dosPath);
    if (root.empty() || !host || host->compare(0, root.size(), root) != 0) return std::string(dosPath);
    std::string rest = host->substr(root.size());
    // Example: with root "/mnt/c" and host "/mnt/c/My Files", rest is "/My Files", which loses its
    // leading slash and then gets backslashes.
    rest.erase(0, std::min(rest.find_first_not_of('/'), rest.size()));
    std::replace(rest.begin(), rest.end(), '/', '\\');
    return std::string(dosPath.substr(0, 3)) + rest + (dir && !rest.empty() ? "\\" : "");
}

std::string ShownPathIn(const Dos& dos, std::string_view dosPath, int width) {
    return FitPath(ShownPath(dos, dosPath), width, dos.LongNames());
}

std::string ShownPathInBox(const Dos& dos, std::string_view dosPath) {
    return dos.LongNames() ? PathToFit(ShownPath(dos, dosPath)) : std::string(dosPath);
}

std::string ShownName(const Dos& dos, std::string_view dosName, std::string_view hostName) {
    return std::string(dos.LongNames() && !hostName.empty() ? hostName : dosName);
}

}  // namespace wyn
