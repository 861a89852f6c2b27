#include "platform/proc/private_list_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/proc/session_file.h"

namespace wyn {

PrivateListFile::~PrivateListFile() { Remove(); }

void PrivateListFile::Remove() {
    if (!path_.empty()) unlink(path_.c_str());
    path_.clear();
}

int PrivateListFile::Write(const Environment& env, const std::vector<std::string>& names, std::string_view lineEnd) {
    Remove();
    std::string text;
    for (const std::string& n : names) {
        if (n.find_first_of("\r\n") != std::string::npos) return kDosInvalidFunction;
        text += n;
        text += lineEnd;
    }
    int dirFd = -1;
    std::string dir;
    if (const int rc = OpenSessionDirectory(env, dirFd, &dir); rc != kDosOk) return rc;
    close(dirFd);
    // mkstemp makes the file new (O_EXCL) and readable by its owner only.
    std::string name = dir + "/packlist-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) return DosCodeFromErrno(errno);
    path_ = name;
    size_t done = 0;
    int rc = kDosOk;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            rc = n < 0 ? DosCodeFromErrno(errno) : kDosDiskWriteError;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0 && rc == kDosOk) rc = DosCodeFromErrno(errno);
    if (rc != kDosOk) Remove();
    return rc;
}

}  // namespace wyn
