// The DOS names of host directories, kept between look-ups. Every DOS path look-up
// walks the directories on the path; listing and naming each of them every time made
// one file access cost a read of every directory above it. A directory's table is
// reused while the directory is unchanged: same device and inode, same change and
// modification times, size and link count, and listed long enough after its last change
// that a later change cannot carry the same time stamp (StampSettleNs; a directory
// changed within that margin by someone else is listed again at each look-up).
//
// Changes the DOS layer makes itself are put into the table in place (Mark before,
// Changed after): the one entry is added, removed or renamed, every other keeps its DOS
// name, and the directory's new times are recorded as known, so the next look-up trusts
// the table without listing the directory again. A bulk operation on N entries of a
// directory of M therefore costs N table updates, not N listings. Only a change the
// layer did not make (times it did not record) makes it list the directory again;
// that listing gives every name that had an alias the same alias again (while no
// name of its own claims it), so an alias the user was shown never moves to another
// file while both exist. A table dropped for memory gives its aliases up.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dos/dos_code.h"
#include "platform/dos/dos_names.h"

namespace wyn {

class DosFaults;

// One listing of a host directory and what it was checked against.
struct DosDirNames {
    DosNameTable table;
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {};
    struct timespec ctime {};
    off_t size = 0;
    nlink_t links = 0;
    // The listing started well after the last change: any later change moves the times.
    bool settled = false;
    // Memory ran out before every name was in the table: the names missing are not
    // known to be absent, so a look-up that misses says there was no memory, never
    // that the name is free. Kept all the same, so that looking up names in a
    // directory too large for the memory does not list it again every time; a
    // listing of the whole directory reads it again (memory may be back).
    bool partial = false;
    // What the table takes in memory, about, counted against the cache's budget.
    size_t bytes = 0;
};

// A directory as it was just before the DOS layer changed one of its entries.
struct DosDirMark {
    std::string hostDir;
    struct stat st {};
    bool valid = false;
    int fd = -1;  // an open descriptor of it (not owned), looked at instead of the path
};

class DosDirCache {
public:
    // Kept directories and the memory their tables take together; the least recently
    // used go first. A directory a panel shows is never the one that goes (see Keep),
    // and the one just looked up stays even when it alone is past the budget: it is
    // served from its table until another takes its place, never listed at every look-up.
    static constexpr size_t kMaxDirs = 256;
    static constexpr size_t kDefaultBudget = size_t{384} << 20;
    void SetMemoryBudget(size_t bytes) {
        const std::lock_guard lock(mutex_);
        budget_ = bytes;
        MakeRoom();
    }
    // The directory a panel (side 0 or 1) shows: its table stays while it does.
    void Keep(int side, std::string hostDir) {
        const std::lock_guard lock(mutex_);
        kept_[side == 0 ? 0 : 1] = std::move(hostDir);
    }

    // Where listings are counted (the DOS layer's fault seam); may stay unset.
    void CountListingsIn(DosFaults* faults) { faults_ = faults; }

    // The names of a host directory, from the cache while it is unchanged. Returns kDosOk,
    // kDosPathNotFound when it is missing or not a directory, or the DOS code of a failed
    // listing. st (when given) receives the directory's stat.
    // With dirFd (an open descriptor of hostDir), the directory behind the
    // descriptor is the one checked and listed, wherever the path leads now.
    // wholeWanted (a listing of every entry) does not take a table memory cut short.
    [[nodiscard]] DosCode Get(const std::string& hostDir, std::shared_ptr<const DosDirNames>& out, struct stat* st = nullptr,
            int dirFd = -1, bool wholeWanted = false);
    // Taken just before the layer changes an entry of hostDir (through dirFd when given).
    static DosDirMark Mark(std::string hostDir, int dirFd = -1);
    // The same, but costing nothing for a directory without a table (one the
    // layer made or never listed): there is no table to keep current, and one
    // listed meanwhile is dropped by Changed rather than trusted. Nor for one the
    // layer itself changed a moment ago (kOwnRunNs): the state its last change
    // left is the mark, so a run of changes in one directory looks at it once
    // per change, not twice.
    DosDirMark MarkIfKept(std::string hostDir, int dirFd = -1);
    // How long after the layer's own change of a directory a next change takes
    // its state as the mark: within a run of erases or copies, well under the
    // host's own time stamp steps, so no change by another program that a look
    // could have told apart is taken for the layer's own.
    static constexpr int64_t kOwnRunNs = 2'000'000;
    // The layer changed the marked directory: removed names one entry (or nothing),
    // added names one (or nothing); both for a rename within it. A table that was
    // out of date before the change is dropped instead.
    void Changed(const DosDirMark& before, std::string_view removed, std::string_view added);
    // The DOS layer changed the entries of a directory in a way it does not describe.
    void Forget(const std::string& hostDir);
    // A directory was removed or renamed: it and every directory below it.
    void ForgetTree(const std::string& hostDir);

private:
    struct Slot {
        std::shared_ptr<DosDirNames> names;
        uint64_t lastUse = 0;
        // The recorded times are those of the layer's own last change.
        bool ownChange = false;
        int64_t ownChangeAtNs = 0;  // when it was made (a coarse monotonic clock)
    };
    // Aliases a dropped table gave, kept for the next listing of its directory.
    struct KeptAliases {
        dev_t dev = 0;
        ino_t ino = 0;
        DosNameTable::EarlierAliases aliases;
    };
    void MakeRoom();
    void Drop(std::unordered_map<std::string, Slot>::iterator it);
    // Drops a table that is out of date, keeping the aliases it gave: the next
    // listing of the directory gives them to the same names.
    void DropKeepingAliases(std::unordered_map<std::string, Slot>::iterator it);
    // The aliases kept for a directory (by path and identity), taken out.
    DosNameTable::EarlierAliases TakeKeptAliases(const std::string& hostDir, const struct stat& st);

    std::mutex mutex_;
    std::unordered_map<std::string, Slot> slots_;
    // By host directory; at most kMaxDirs (the oldest make way all at once: a
    // session that drops so many tables unread has moved on from them).
    std::unordered_map<std::string, KeptAliases> keptAliases_;
    size_t bytes_ = 0;
    size_t budget_ = kDefaultBudget;
    std::string kept_[2];
    uint64_t uses_ = 0;
    DosFaults* faults_ = nullptr;
};

}  // namespace wyn
