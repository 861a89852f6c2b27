// A host file opened for reading only, read at explicit offsets. Used by the
// archive readers, which only ever look at headers and never change a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos/dos_code.h"
#include "platform/fd_io.h"

namespace wyn {

class HostReadFile {
public:
    HostReadFile() = default;
    HostReadFile(HostReadFile&& o) noexcept;
    HostReadFile& operator=(HostReadFile&& o) noexcept;

    // Opens a regular file read-only; returns a DOS code (FIFOs and devices are
    // refused with access denied, so a listing can never block on them).
    [[nodiscard]] DosCode Open(const std::string& hostPath);
    // The same for the entry name of an open directory, never through a symbolic link.
    DosCode OpenAt(int dirFd, const std::string& name);
    void Close();
    bool IsOpen() const { return fd_.Valid(); }
    // The size taken when the file was opened.
    uint64_t Size() const { return size_; }
    // Reads up to n bytes at offset; fewer only at end of file. -1 on an I/O error.
    int64_t ReadAt(uint64_t offset, void* buf, size_t n) const;

private:
    UniqueFd fd_;
    uint64_t size_ = 0;
};

// What tells one state of a file from another, for keeping what was read from it:
// a file replaced, rewritten or touched shows another version.
struct HostFileVersion {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    // Modified so lately that a change made now could carry the same time stamp: what is
    // read now may not be told from a later state, so it is not worth keeping.
    bool recent = false;
    bool operator==(const HostFileVersion& o) const {
        return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs &&
               changedNs == o.changedNs;
    }
};
// nullopt when the file cannot be looked at.
std::optional<HostFileVersion> HostFileVersionOf(const std::string& hostPath);

// How long after a change a file system's time stamps surely move on: its stamps' step
// with room to spare (local Linux file systems stamp with the kernel's clock tick; FAT
// keeps 2 seconds; network and FUSE file systems take their time from elsewhere).
int64_t StampSettleNs(const std::string& hostPath);

}  // namespace wyn
