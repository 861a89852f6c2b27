// Making a directory inside an open one and holding the new one open, for
// walks that recreate a tree: every level below is made and filled through
// descriptors, so a directory of the destination swapped for a link meanwhile
// never receives what was meant for the tree.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_dir_cache.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/fd_io.h"

namespace wyn {

DosCode Dos::MakeDirIn(const DosDirHandle& parent, std::string_view hostName, DosDirHandle& out) const {
    out.Close();
    if (!parent.IsOpen()) return kDosInvalidHandle;
    const std::string name(hostName);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return kDosPathNotFound;
    if (const int e = faults_.Hit(DosCall::MakeDir)) return DosCodeFromErrno(e);
    const DosDirMark mark = impl_->dirs.MarkIfKept(parent.hostPath_, parent.fd_);
    if (mkdirat(parent.fd_, name.c_str(), 0777) != 0) return errno == EEXIST ? kDosFileExists : DosCodeFromErrno(errno);
    impl_->dirs.Changed(mark, {}, name);
    // The name DOS shows for it there: its own when it is a plain 8.3 name, else its alias.
    std::string dosName = DosUpper(Cp437FromUtf8Lossy(name, '_'));
    if (!ValidDosName(dosName) || dosName.find('~') != std::string::npos) {
        std::shared_ptr<const DosDirNames> names;
        if (impl_->dirs.Get(parent.hostPath_, names, nullptr, parent.fd_) == kDosOk)
            if (const DosNameTable::Entry* e = names->table.FindHost(name)) dosName = DosUpper(e->dos);
    }
    if (const int e = faults_.Hit(DosCall::OpenDir)) return DosCodeFromErrno(e);
    UniqueFd fd(openat(parent.fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) return errno == ELOOP || errno == ENOTDIR ? kDosEntryReplaced : DosCodeFromErrno(errno);
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) return DosCodeFromErrno(errno);
    out.fd_ = fd.Release();
    out.drive_ = parent.drive_;
    out.dosPath_ = parent.Child(dosName);
    out.hostPath_ = JoinHostPath(parent.hostPath_, name);
    out.device_ = static_cast<uint64_t>(st.st_dev);
    out.inode_ = static_cast<uint64_t>(st.st_ino);
    return kDosOk;
}

}  // namespace wyn
