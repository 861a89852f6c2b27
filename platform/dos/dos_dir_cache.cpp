#include "platform/dos/dos_dir_cache.h"

#include <time.h>

#include <new>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/host_read_file.h"

namespace wyn {
namespace {

int64_t Nanoseconds(const struct timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameState(const DosDirNames& n, const struct stat& st) {
    return n.dev == st.st_dev && n.ino == st.st_ino && SameTime(n.mtime, st.st_mtim) &&
           SameTime(n.ctime, st.st_ctim) && n.size == st.st_size && n.links == st.st_nlink;
}

// The directory's state as a table recorded it, for a mark.
void StateOf(const DosDirNames& n, struct stat& st) {
    st.st_mode = S_IFDIR;
    st.st_dev = n.dev;
    st.st_ino = n.ino;
    st.st_mtim = n.mtime;
    st.st_ctim = n.ctime;
    st.st_size = n.size;
    st.st_nlink = n.links;
}

int64_t CoarseNowNs() {
    struct timespec t {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return Nanoseconds(t);
}

void Record(DosDirNames& n, const struct stat& st) {
    n.dev = st.st_dev;
    n.ino = st.st_ino;
    n.mtime = st.st_mtim;
    n.ctime = st.st_ctim;
    n.size = st.st_size;
    n.links = st.st_nlink;
}

}  // namespace

DosCode DosDirCache::Get(const std::string& hostDir, std::shared_ptr<const DosDirNames>& out, struct stat* stOut,
                         int dirFd, bool wholeWanted) {
    out.reset();
    struct stat st {};
    const int statRc = dirFd >= 0 ? fstat(dirFd, &st) : stat(hostDir.c_str(), &st);
    if (statRc != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
    if (stOut) *stOut = st;
    // The directory is as the layer's own last change left it: a listing now sees
    // everything up to that change, so it is trusted however recent the change is.
    bool lastChangeOurs = false;
    DosNameTable::EarlierAliases earlier;
    {
        const std::lock_guard lock(mutex_);
        const auto it = slots_.find(hostDir);
        if (it != slots_.end() && SameState(*it->second.names, st)) {
            if (it->second.names->settled && !(wholeWanted && it->second.names->partial)) {
                it->second.lastUse = ++uses_;
                out = it->second.names;
                return kDosOk;
            }
            lastChangeOurs = it->second.ownChange;
        }
        // Its names are about to be read again: the old table goes first, so the
        // two are never held at once; only the aliases it gave stay for the new one.
        if (it != slots_.end()) DropKeepingAliases(it);
        earlier = TakeKeptAliases(hostDir, st);
    }
    // Listed outside the lock: a slow directory does not hold up look-ups elsewhere.
    struct timespec listed {};
    clock_gettime(CLOCK_REALTIME, &listed);
    std::vector<std::string> hostNames;
    bool partial = false;
    if (faults_) faults_->CountListing();
    const DosCode listRc = dirFd >= 0 ? ListHostDirAt(dirFd, hostNames, faults_, partial)
                                      : ListHostDir(hostDir, hostNames, faults_, partial);
    if (listRc != kDosOk) return listRc == kDosFileNotFound ? kDosPathNotFound : listRc;
    std::shared_ptr<DosDirNames> names;
    try {
        names = std::make_shared<DosDirNames>();
    } catch (const std::bad_alloc&) {
        return kDosInsufficientMemory;
    }
    // A table memory cannot hold whole holds the names it can (and says so).
    names->table = DosNameTable(std::move(hostNames), true, faults_, &earlier);
    earlier = {};
    names->partial = partial || names->table.Partial();
    names->bytes = names->table.MemoryBytes();
    Record(*names, st);
    names->settled = lastChangeOurs || Nanoseconds(listed) - Nanoseconds(st.st_mtim) > StampSettleNs(hostDir);
    out = names;
    // Kept even when not settled: the layer's own changes go into it, and the next
    // look-up after one of them lists once more and trusts that listing.
    const std::lock_guard lock(mutex_);
    Slot& slot = slots_[hostDir];
    if (slot.names) bytes_ -= slot.names->bytes;
    slot.names = std::move(names);
    slot.lastUse = ++uses_;
    slot.ownChange = false;
    bytes_ += slot.names->bytes;
    MakeRoom();
    return kDosOk;
}

DosDirMark DosDirCache::Mark(std::string hostDir, int dirFd) {
    DosDirMark m;
    m.fd = dirFd;
    m.valid = (dirFd >= 0 ? fstat(dirFd, &m.st) : stat(hostDir.c_str(), &m.st)) == 0;
    m.hostDir = std::move(hostDir);
    return m;
}

DosDirMark DosDirCache::MarkIfKept(std::string hostDir, int dirFd) {
    {
        const std::lock_guard lock(mutex_);
        const auto it = slots_.find(hostDir);
        if (it == slots_.end()) {
            DosDirMark m;  // not valid: a table that appears before Changed is dropped there
            m.fd = dirFd;
            m.hostDir = std::move(hostDir);
            return m;
        }
        if (it->second.ownChange && CoarseNowNs() - it->second.ownChangeAtNs < kOwnRunNs) {
            DosDirMark m;
            m.fd = dirFd;
            m.hostDir = std::move(hostDir);
            StateOf(*it->second.names, m.st);
            m.valid = true;
            return m;
        }
    }
    return Mark(std::move(hostDir), dirFd);
}

void DosDirCache::Changed(const DosDirMark& before, std::string_view removed, std::string_view added) {
    {
        // A directory without a table has nothing to keep current (a copy filling
        // a directory it made changes it once or twice per file).
        const std::lock_guard lock(mutex_);
        if (slots_.find(before.hostDir) == slots_.end()) return;
    }
    struct stat after {};
    const int statRc = before.fd >= 0 ? fstat(before.fd, &after) : stat(before.hostDir.c_str(), &after);
    const bool known = before.valid && statRc == 0 && S_ISDIR(after.st_mode);
    const std::lock_guard lock(mutex_);
    const auto it = slots_.find(before.hostDir);
    if (it == slots_.end()) return;
    // A table short of names cannot take a name in without perhaps giving it an
    // alias a name it lacks holds: listed again at the next look-up instead.
    // The change must also have been made in the directory the table is of: a
    // mark taken from the table's own state vouches for nothing else.
    if (!known || it->second.names->partial || !SameState(*it->second.names, before.st) ||
        after.st_dev != before.st.st_dev || after.st_ino != before.st.st_ino) {
        DropKeepingAliases(it);  // it missed a change before this one: listed again at the next look-up
        return;
    }
    Slot& slot = it->second;
    // A find still reading the old table keeps it; the cache goes on with a copy.
    if (slot.names.use_count() > 1) slot.names = std::make_shared<DosDirNames>(*slot.names);
    DosNameTable& table = slot.names->table;
    // One name more or less moves the table's size by about its average name.
    const size_t held = table.Size();
    const size_t perName = held == 0 ? 0 : slot.names->bytes / held;
    if (!removed.empty()) table.Remove(removed);
    if (!added.empty()) table.Add(std::string(added));
    bytes_ -= slot.names->bytes;
    slot.names->bytes = held == 0 ? table.MemoryBytes() : perName * table.Size();
    bytes_ += slot.names->bytes;
    Record(*slot.names, after);
    slot.ownChange = true;
    slot.ownChangeAtNs = CoarseNowNs();
    slot.lastUse = ++uses_;
    MakeRoom();
}

void DosDirCache::Drop(std::unordered_map<std::string, Slot>::iterator it) {
    bytes_ -= it->second.names->bytes;
    slots_.erase(it);
}

void DosDirCache::DropKeepingAliases(std::unordered_map<std::string, Slot>::iterator it) {
    const DosDirNames& names = *it->second.names;
    try {
        if (keptAliases_.size() >= kMaxDirs) keptAliases_.clear();
        KeptAliases kept{names.dev, names.ino, names.table.GivenAliases()};
        if (kept.aliases.empty()) keptAliases_.erase(it->first);
        else keptAliases_.insert_or_assign(it->first, std::move(kept));
    } catch (const std::bad_alloc&) {
        keptAliases_.erase(it->first);  // numbered afresh: every name is still found
    }
    Drop(it);
}

DosNameTable::EarlierAliases DosDirCache::TakeKeptAliases(const std::string& hostDir, const struct stat& st) {
    const auto it = keptAliases_.find(hostDir);
    if (it == keptAliases_.end()) return {};
    DosNameTable::EarlierAliases aliases;
    // Another directory put in its place has names of its own.
    if (it->second.dev == st.st_dev && it->second.ino == st.st_ino) aliases = std::move(it->second.aliases);
    keptAliases_.erase(it);
    return aliases;
}

void DosDirCache::MakeRoom() {
    while (slots_.size() > 1 && (slots_.size() > kMaxDirs || bytes_ > budget_)) {
        // The least recently used that no panel shows; the one used last stays.
        auto oldest = slots_.end();
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if (it->second.lastUse == uses_ || it->first == kept_[0] || it->first == kept_[1]) continue;
            if (oldest == slots_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        if (oldest == slots_.end()) return;
        Drop(oldest);
    }
}

void DosDirCache::Forget(const std::string& hostDir) {
    const std::lock_guard lock(mutex_);
    const auto it = slots_.find(hostDir);
    if (it != slots_.end()) DropKeepingAliases(it);
}

void DosDirCache::ForgetTree(const std::string& hostDir) {
    const std::lock_guard lock(mutex_);
    for (auto it = slots_.begin(); it != slots_.end();) {
        const std::string& key = it->first;
        const bool below = key.size() > hostDir.size() && key.compare(0, hostDir.size(), hostDir) == 0 &&
                           (key[hostDir.size()] == '/' || hostDir.ends_with('/'));
        if (key == hostDir || below) {
            keptAliases_.erase(key);
            bytes_ -= it->second.names->bytes;
            it = slots_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace wyn
