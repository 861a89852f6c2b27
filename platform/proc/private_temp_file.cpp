/*
 * Creates a new mkstemp file in the session folder and keeps its descriptor and path. The
 * destructor unlinks the path, and the descriptor closes with the object. FreeSpace asks the file
 * system that holds the open file.
 */
#include "platform/proc/private_temp_file.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/proc/session_file.h"

namespace wyn {

PrivateTempFile::~PrivateTempFile() {
    if (!path_.empty()) unlink(path_.c_str());
}

DosCode PrivateTempFile::Create(const Environment& env) {
    std::string dir;
    {
        UniqueFd dirFd;  // only its checks are wanted
        if (const DosCode rc = OpenSessionDirectory(env, dirFd, &dir); rc != kDosOk) return rc;
    }
    // mkstemp makes the file new (O_EXCL) and readable by its owner only.
    std::string name = dir + "/member-XXXXXX";
    UniqueFd fd(mkstemp(name.data()));
    if (!fd.Valid()) return DosCodeFromErrno(errno);
    // The earlier file is unlinked only once the new one exists, so a failed Create keeps the old
    // file.
    if (!path_.empty()) unlink(path_.c_str());
    path_ = name;
    fd_ = std::move(fd);
    return kDosOk;
}

uint64_t PrivateTempFile::FreeSpace() const {
    struct statvfs fs;
    if (!fd_.Valid() || fstatvfs(fd_.Get(), &fs) != 0) return 0;
    // f_bavail counts blocks free to unprivileged users, each f_frsize bytes: 1000 blocks of 4096
    // give 4,096,000.
    return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

}  // namespace wyn
