/*
 * Writes the given directory into the file the environment names, and checks the close as well so
 * a write lost there reports failure.
 */
#include "platform/last_dir_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/fd_io.h"

namespace wyn {

bool WriteLastDirFile(const Environment& env, std::string_view hostDir) {
    const std::optional<std::string> file = env.Get(kLastDirVariable);
    if (!file || file->empty()) return true;
    UniqueFd fd(open(file->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600));
    if (!fd.Valid()) return false;
    const bool written = WriteAll(fd.Get(), hostDir) == 0;
    return fd.Reset() == 0 && written;
}

}  // namespace wyn
