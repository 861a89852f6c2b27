// Two names of one file system swapping their files in one step, for a checked
// copy that takes the place of its original: the name never stands empty and
// never names a half-made file.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"

namespace wyn {
namespace {

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether host names the file open as fd (never through a link).
bool Names(const std::string& host, int fd) {
    struct stat named {}, open {};
    return lstat(host.c_str(), &named) == 0 && fstat(fd, &open) == 0 && SameInode(named, open);
}

int Swap(const std::string& a, const std::string& b) {
    if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return 0;
    return errno;
}

}  // namespace

DosCode Dos::Exchange(std::string_view a, std::string_view b, const DosFile* bMustBe) const {
    Impl::Resolved ra, rb;
    if (DosCode rc = impl_->Resolve(a, false, ra); rc != kDosOk) return rc;
    if (DosCode rc = impl_->Resolve(b, false, rb); rc != kDosOk) return rc;
    if (ra.root || rb.root || ra.host == rb.host) return kDosAccessDenied;
    // Someone put another file under b since it was read: that one is not ours to move.
    if (bMustBe != nullptr && !Names(rb.host, bMustBe->fd())) return kDosAccessDenied;
    if (faults_.NoExchange()) return kDosInvalidFunction;
    int err = faults_.Hit(DosCall::Rename);
    const DosDirMark markA = DosDirCache::Mark(ra.parentHost);
    const DosDirMark markB = rb.parentHost == ra.parentHost ? DosDirMark{} : DosDirCache::Mark(rb.parentHost);
    if (err == 0) err = Swap(ra.host, rb.host);
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) return kDosInvalidFunction;  // no exchange on this file system
    if (err != 0) return DosCodeFromErrno(err);
    // The swap and the check above are two steps: if b changed between them, swap back.
    if (bMustBe != nullptr && !Names(ra.host, bMustBe->fd())) {
        (void)Swap(ra.host, rb.host);  // the same exchange just worked; the refusal below is the answer either way
        impl_->dirs.Forget(ra.parentHost);
        impl_->dirs.Forget(rb.parentHost);
        return kDosAccessDenied;
    }
    // The same names as before, other files behind them.
    impl_->dirs.Changed(markA, {}, {});
    if (markB.valid) impl_->dirs.Changed(markB, {}, {});
    impl_->dirs.ForgetTree(ra.host);
    impl_->dirs.ForgetTree(rb.host);
    return kDosOk;
}

}  // namespace wyn
