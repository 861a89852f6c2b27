/*
 * Writes the names, one per line, into a new mkstemp file in the session folder and keeps its
 * path, so that the destructor or the next Write removes it. The whole text is built before any
 * file exists, and a failed write or close removes the new file again.
 */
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

DosCode PrivateListFile::Write(const Environment& env, const std::vector<std::string>& names, std::string_view lineEnd) {
    Remove();
    std::string text;
    for (const std::string& n : names) {
        // A name with CR or LF is refused before any file is made, so there is nothing to remove.
        if (n.find_first_of("\r\n") != std::string::npos) return kDosInvalidFunction;
        text += n;
        text += lineEnd;
    }
    std::string dir;
    {
        UniqueFd dirFd;  // only its checks are wanted
        if (const DosCode rc = OpenSessionDirectory(env, dirFd, &dir); rc != kDosOk) return rc;
    }
    // mkstemp makes the file new (O_EXCL) and readable by its owner only.
    std::string name = dir + "/packlist-XXXXXX";
    UniqueFd fd(mkstemp(name.data()));
    if (!fd.Valid()) return DosCodeFromErrno(errno);
    path_ = name;
    int err = WriteAll(fd.Get(), text);
    // A close error counts only when the write succeeded, so the first failure is the one
    // reported.
    if (const int closeErr = fd.Reset(); err == 0) err = closeErr;
    const DosCode rc = err == 0 ? kDosOk : DosCodeFromErrno(err);
    if (rc != kDosOk) Remove();
    return rc;
}

}  // namespace wyn
