#include "platform/dos/dos_dir_stack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/fd_io.h"

namespace wyn {
namespace {

bool IsTheDirectoryEntered(int fd, const DosDirHandle& dir) {
    struct stat st {};
    return fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && static_cast<uint64_t>(st.st_dev) == dir.Device() &&
           static_cast<uint64_t>(st.st_ino) == dir.Inode();
}

// A directory's DOS path from its child's: "C:\A\B" gives "C:\A", "C:\A" the root "C:\".
std::string DosParentPath(const std::string& child) {
    const size_t cut = child.find_last_of('\\');
    if (cut == std::string::npos) return child;
    return child.substr(0, cut <= 2 ? cut + 1 : cut);
}

std::string HostParentPath(const std::string& child) {
    const size_t cut = child.find_last_of('/');
    if (cut == std::string::npos) return child;
    return child.substr(0, cut == 0 ? 1 : cut);
}

std::string LastHostName(const std::string& hostPath) {
    const size_t cut = hostPath.find_last_of('/');
    return cut == std::string::npos ? hostPath : hostPath.substr(cut + 1);
}

}  // namespace

void DosDirStack::Push(DosDirHandle dir) {
    names_.push_back(dirs_.empty() ? std::string() : LastHostName(dir.HostPath()));
    dirs_.push_back(std::move(dir));
    // Past the budget the shallowest open directory lets go of its descriptor
    // and of its paths (a deep tree's paths would cost memory by the square of
    // its depth); the start keeps its paths to be found again from.
    while (dirs_.size() - firstOpen_ > budget_) {
        DosDirHandle& d = dirs_[firstOpen_++];
        d.Close();
        if (&d != &dirs_.front()) {
            std::string().swap(d.dosPath_);
            std::string().swap(d.hostPath_);
        }
    }
}

DosCode DosDirStack::Pop() {
    DosDirHandle done = std::move(dirs_.back());
    dirs_.pop_back();
    names_.pop_back();
    if (dirs_.empty()) {
        firstOpen_ = 0;
        return kDosOk;
    }
    DosDirHandle& up = dirs_.back();
    if (up.IsOpen()) return kDosOk;
    firstOpen_ = dirs_.size() - 1;
    if (up.dosPath_.empty() && !done.dosPath_.empty()) {
        up.dosPath_ = DosParentPath(done.dosPath_);
        up.hostPath_ = HostParentPath(done.hostPath_);
    }
    // ".." of the directory just left is its parent unless it was moved
    // elsewhere meanwhile; then the names entered lead there, or nothing does.
    UniqueFd fd(done.IsOpen() ? openat(done.fd(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    if (!IsTheDirectoryEntered(fd.Get(), up)) fd = UniqueFd(ReopenByNames(dirs_.size() - 1));
    if (!fd.Valid()) return errno == EMFILE || errno == ENFILE ? DosCodeFromErrno(errno) : kDosEntryReplaced;
    up.fd_ = fd.Release();
    return kDosOk;
}

int DosDirStack::ReopenByNames(size_t k) const {
    errno = 0;
    UniqueFd fd(open(dirs_[0].hostPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!IsTheDirectoryEntered(fd.Get(), dirs_[0])) return -1;
    for (size_t j = 1; j <= k; ++j) {
        fd = UniqueFd(openat(fd.Get(), names_[j].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!IsTheDirectoryEntered(fd.Get(), dirs_[j])) return -1;
    }
    return fd.Release();
}

size_t DosDirStack::OpenCount() const {
    size_t n = 0;
    for (const DosDirHandle& d : dirs_) n += d.IsOpen() ? 1 : 0;
    return n;
}

}  // namespace wyn
