// Where a symbolic link leads, for operations that must act on the file a link
// names rather than on the link (encrypting the data, not the pointer to it).
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"

namespace wyn {

DosCode Dos::LinkTarget(std::string_view path, std::string& target) const {
    Impl::Resolved r;
    if (DosCode rc = impl_->Resolve(path, false, r); rc != kDosOk) return rc;
    if (r.root) return kDosAccessDenied;
    struct stat st {};
    if (lstat(r.host.c_str(), &st) != 0) return DosCodeFromErrno(errno);
    if (!S_ISLNK(st.st_mode)) return kDosInvalidFunction;
    // Every link on the way is followed, so the result is the file itself.
    char real[PATH_MAX];
    if (realpath(r.host.c_str(), real) == nullptr)
        return errno == ENOENT || errno == ELOOP ? kDosFileNotFound : DosCodeFromErrno(errno);
    if (const auto dos = DosPathOf(real)) {
        target = *dos;
        return kDosOk;
    }
    // A drive whose root is itself reached through a link holds the file under
    // its root's real path.
    const std::string_view file(real);
    for (char letter : Drives()) {
        const std::string root = DriveRoot(letter);
        char realRoot[PATH_MAX];
        if (root.empty() || realpath(root.c_str(), realRoot) == nullptr) continue;
        const std::string_view rootView(realRoot);
        if (file.size() > rootView.size() && file.compare(0, rootView.size(), rootView) == 0 &&
            (file[rootView.size()] == '/' || rootView == "/")) {
            if (const auto dos = DosPathOf(root + "/" + std::string(file.substr(rootView.size())))) {
                target = *dos;
                return kDosOk;
            }
        }
    }
    return kDosPathNotFound;
}

}  // namespace wyn
