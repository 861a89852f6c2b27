// The DOS names of host directories, kept between look-ups. Every DOS path look-up
// walks the directories on the path; listing and naming each of them every time made
// one file access cost a read of every directory above it. A directory's table is
// reused while the directory is unchanged: same device and inode, same change and
// modification times, and listed long enough after its last change that a later
// change cannot carry the same time stamp (StampSettleNs; a directory changed within
// that margin is listed again at each look-up). Changes the DOS layer makes itself drop the table.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/dos/dos_names.h"

namespace wyn {

// One listing of a host directory and what it was checked against.
struct DosDirNames {
    DosNameTable table;
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {};
    struct timespec ctime {};
    // The listing started well after the last change: any later change moves the times.
    bool settled = false;
};

class DosDirCache {
public:
    // Kept directories and names in all of them; the least recently used go first.
    static constexpr size_t kMaxDirs = 256;
    static constexpr size_t kMaxNames = 400'000;

    // The names of a host directory, from the cache while it is unchanged. Returns kDosOk,
    // kDosPathNotFound when it is missing or not a directory, or the DOS code of a failed
    // listing. st (when given) receives the directory's stat.
    int Get(const std::string& hostDir, std::shared_ptr<const DosDirNames>& out, struct stat* st = nullptr);
    // The DOS layer changed the entries of a directory.
    void Forget(const std::string& hostDir);
    // A directory was removed or renamed: it and every directory below it.
    void ForgetTree(const std::string& hostDir);

private:
    struct Slot {
        std::shared_ptr<const DosDirNames> names;
        uint64_t lastUse = 0;
    };
    void MakeRoom();

    std::mutex mutex_;
    std::unordered_map<std::string, Slot> slots_;
    size_t names_ = 0;
    uint64_t uses_ = 0;
};

}  // namespace wyn
