// What a rewrite in place keeps beside its file until the new content is on
// the disk. A file that other names share is written through its own name, so
// for a while it holds new bytes followed by old ones; a kill then would leave
// every name cut. So the writer first makes a private file beside it
// ("~WRxxxxx.TMP", marked as ours like every private file) holding the new
// content and then the old, on the disk before the first byte of the file is
// touched, and removes it once the file is whole again.
//
// A later run that finds one (the sweep of dos_temp_names.h) settles it: the
// file holding exactly the new or the old content needs nothing; a file that
// is a mix of the two (and of nothing else) gets its old content back; a file
// that anything else was written to since is left as it is, and the keep is
// named to the user with it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/dos/dos_code.h"
#include "platform/fd_io.h"

namespace wyn {

class Dos;

// Copies n bytes of `from` at fromAt to `to` at toAt, letting the kernel do it
// where it can. A DOS code (kDosReadPastEnd when `from` comes up short).
[[nodiscard]] DosCode CopyFileRange(int from, off_t fromAt, int to, off_t toAt, uint64_t n);

// Puts the entries of dir (open as dirFd, or AT_FDCWD with dir) on the disk, as
// far as the file system lets it: after a file took or lost a name there.
void SyncHostDirectory(const std::string& dir, int dirFd);

class RewriteKeep {
public:
    explicit RewriteKeep(const Dos& dos) : dos_(dos) {}
    // A keep still held is left on the disk for a later run to settle.
    ~RewriteKeep() = default;
    RewriteKeep(const RewriteKeep&) = delete;
    RewriteKeep& operator=(const RewriteKeep&) = delete;

    // Before the file `name` in dir (open as dirFd, or AT_FDCWD with dir) is
    // rewritten in place: target is the file open for reading, old its status,
    // scratch holds the new content from its start (newSize bytes). A DOS code:
    // kDosOk with Held() false where nothing can be kept (a directory that
    // takes no new files, a file system that keeps no mark); any other code
    // means the rewrite must not start (a full disk, an I/O error).
    [[nodiscard]] DosCode Make(const std::string& dir, int dirFd, const std::string& name, int target,
                               const struct stat& old, int scratch, uint64_t newSize);
    bool Held() const { return fd_.Valid(); }
    // The file is whole and on the disk: the keep goes.
    void Drop();
    // The rewrite stopped part of the way: target (open for writing) gets its
    // old content, size and modification time back, and then the keep goes.
    // A DOS code; on failure the keep stays for a later run.
    [[nodiscard]] DosCode PutBack(int target);

private:
    const Dos& dos_;
    std::string dir_;
    int dirFd_ = -1;
    std::string name_;  // the keep's own name in dir_
    UniqueFd fd_;
    uint64_t newSize_ = 0, oldSize_ = 0;
    struct timespec oldTime_ {};
};

// What a sweep did with a keep a killed run left.
enum class RewriteLeftFate : uint8_t {
    Settled,  // the file is whole (new, old, or its old content put back): the keep may go
    Kept,     // the file was changed by something else, or could not be put back
};

// Settles the keep open as keepFd (ours, in the directory dirFd, nobody holding
// it) as the top of this file says.
RewriteLeftFate SettleRewriteLeft(int dirFd, int keepFd);

}  // namespace wyn
