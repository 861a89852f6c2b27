#include "platform/dos/dos_dir_cache.h"

#include <time.h>

#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/host_read_file.h"

namespace wyn {
namespace {

int64_t Nanoseconds(const struct timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Unchanged(const DosDirNames& n, const struct stat& st) {
    return n.settled && n.dev == st.st_dev && n.ino == st.st_ino && SameTime(n.mtime, st.st_mtim) &&
           SameTime(n.ctime, st.st_ctim);
}

}  // namespace

int DosDirCache::Get(const std::string& hostDir, std::shared_ptr<const DosDirNames>& out, struct stat* stOut) {
    out.reset();
    struct stat st {};
    if (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
    if (stOut) *stOut = st;
    {
        const std::lock_guard lock(mutex_);
        const auto it = slots_.find(hostDir);
        if (it != slots_.end()) {
            if (Unchanged(*it->second.names, st)) {
                it->second.lastUse = ++uses_;
                out = it->second.names;
                return kDosOk;
            }
            names_ -= it->second.names->table.Entries().size();
            slots_.erase(it);
        }
    }
    // Listed outside the lock: a slow directory does not hold up look-ups elsewhere.
    struct timespec listed {};
    clock_gettime(CLOCK_REALTIME, &listed);
    std::vector<std::string> hostNames;
    if (int rc = ListHostDir(hostDir, hostNames); rc != kDosOk) return rc == kDosFileNotFound ? kDosPathNotFound : rc;
    auto names = std::make_shared<DosDirNames>();
    names->table = DosNameTable(std::move(hostNames));
    names->dev = st.st_dev;
    names->ino = st.st_ino;
    names->mtime = st.st_mtim;
    names->ctime = st.st_ctim;
    names->settled = Nanoseconds(listed) - Nanoseconds(st.st_mtim) > StampSettleNs(hostDir);
    out = names;
    if (!names->settled) return kDosOk;  // read again next time anyway: not worth a slot

    const std::lock_guard lock(mutex_);
    Slot& slot = slots_[hostDir];
    if (slot.names) names_ -= slot.names->table.Entries().size();
    slot.names = std::move(names);
    slot.lastUse = ++uses_;
    names_ += slot.names->table.Entries().size();
    MakeRoom();
    return kDosOk;
}

void DosDirCache::MakeRoom() {
    while (slots_.size() > 1 && (slots_.size() > kMaxDirs || names_ > kMaxNames)) {
        auto oldest = slots_.begin();
        for (auto it = slots_.begin(); it != slots_.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        names_ -= oldest->second.names->table.Entries().size();
        slots_.erase(oldest);
    }
}

void DosDirCache::Forget(const std::string& hostDir) {
    const std::lock_guard lock(mutex_);
    const auto it = slots_.find(hostDir);
    if (it == slots_.end()) return;
    names_ -= it->second.names->table.Entries().size();
    slots_.erase(it);
}

void DosDirCache::ForgetTree(const std::string& hostDir) {
    const std::lock_guard lock(mutex_);
    for (auto it = slots_.begin(); it != slots_.end();) {
        const std::string& key = it->first;
        const bool below = key.size() > hostDir.size() && key.compare(0, hostDir.size(), hostDir) == 0 &&
                           (key[hostDir.size()] == '/' || hostDir.ends_with('/'));
        if (key == hostDir || below) {
            names_ -= it->second.names->table.Entries().size();
            it = slots_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace wyn
