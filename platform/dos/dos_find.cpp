// Find first / find next over a snapshot of a directory, and single-entry lookups.
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_attr.h"
#include "platform/dos/dos_dir_cache.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"

namespace wyn {

bool Dos::Impl::StatEntry(const std::string& hostPath, const std::string& hostName, DosDirEntry& out,
                          struct stat* stOut, int dirFd, DosEntryDetail detail) const {
    struct stat lst {};
    // With a directory descriptor the entry is looked up relative to it by hostName, with no path
    // walk; otherwise by full path. Either way AT_SYMLINK_NOFOLLOW or lstat describes a link
    // itself, not its target.
    const int lstatRc = dirFd >= 0 ? fstatat(dirFd, hostName.c_str(), &lst, AT_SYMLINK_NOFOLLOW)
                                   : lstat(hostPath.c_str(), &lst);
    if (lstatRc != 0) return false;
    struct stat st = lst;
    out.symlink = S_ISLNK(lst.st_mode);
    // Device and inode come from the link itself, so two links to one file keep distinct
    // identities.
    out.device = static_cast<uint64_t>(lst.st_dev);
    out.inode = static_cast<uint64_t>(lst.st_ino);
    bool broken = false;
    // Only a link gets a second stat that follows it. A failure there means a dangling link, which
    // keeps the link's own stat.
    if (out.symlink && (dirFd >= 0 ? fstatat(dirFd, hostName.c_str(), &st, 0) : stat(hostPath.c_str(), &st)) != 0) {
        st = lst;  // a dangling link shows as an empty file
        broken = true;
    }
    out.hostName = hostName;
    // A link is erased as itself: what it leads to has no say.
    const bool marksWanted = detail == DosEntryDetail::Full || (!out.symlink && !(st.st_mode & S_IWUSR));
    out.attr = ReadDosAttrAt(dirFd, hostPath, hostName, st, useXattr && !broken && marksWanted);
    // A dangling link is never listed as a directory, whatever ReadDosAttrAt returned.
    if (broken) out.attr = static_cast<uint8_t>(out.attr & ~kAttrDirectory);
    // Directories, devices and dangling links report size 0.
    out.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    out.stamp = DosStampFromUnix(st.st_mtime);
    if (stOut) *stOut = st;
    return true;
}

namespace {

// Hidden, system and directory entries need their bit in the mask; the others always match.
bool MaskAdmits(uint8_t attr, uint8_t mask) {
    const uint8_t special = kAttrHidden | kAttrSystem | kAttrDirectory;
    // Example: attr hidden|directory with mask directory leaves hidden, so the entry is rejected.
    // Read-only and archive bits never reject.
    return (attr & special & ~mask) == 0;
}

}  // namespace

DosCode Dos::FindFirst(std::string_view pattern, uint8_t attrMask, DosFindState& state, bool acceptPartial) const {
    // Clears any earlier search held in the same state.
    state = DosFindState{};
    DosPathParts parts = SplitDosPath(impl_->Expand(pattern));
    if (parts.components.empty()) return kDosNoMoreFiles;
    const std::string namePattern = parts.components.back();
    parts.components.pop_back();

    Impl::Resolved dir;
    if (DosCode rc = impl_->Resolve(JoinDosPath(parts.drive, parts.components), false, dir); rc != kDosOk)
        return rc == kDosInsufficientMemory ? rc : kDosPathNotFound;
    std::shared_ptr<const DosDirNames> names;
    struct stat dirSt {};
    const bool wild = HasWildcards(namePattern);
    // A listing reads each entry relative to the directory it opened: no path walk
    // per entry. Without a descriptor (none left) the entries are read by path.
    UniqueFd dirFd;
    // Only a wildcard search opens the directory; a plain name needs a single table lookup.
    if (wild) dirFd = UniqueFd(open(dir.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (DosCode rc = impl_->dirs.Get(dir.host, names, &dirSt, dirFd.Get(), wild); rc != kDosOk) return rc;
    // A table cut short by memory is refused unless the caller accepts partial listings.
    if (names->partial && !acceptPartial) return kDosInsufficientMemory;
    state.partial_ = names->partial;

    if ((attrMask & kAttrVolume) && dir.root) {
        std::string label;
        // A wildcard pattern matches the label by DosWildcardMatch; a plain name compares
        // upper-cased.
        if (VolumeLabel(dir.drive, label) == kDosOk && (wild ? DosWildcardMatch(namePattern, label) : DosUpper(namePattern) == DosUpper(label))) {
            DosDirEntry e;
            e.attr = kAttrVolume;
            e.name = label;
            e.stamp = DosStampFromUnix(dirSt.st_mtime);
            state.ready_.push_back(std::move(e));
        }
    }
    // A mask of exactly the volume bit searches the label alone, never the directory's entries.
    if (attrMask == kAttrVolume) return state.ready_.empty() ? kDosNoMoreFiles : kDosOk;

    if (!dir.root && (attrMask & kAttrDirectory)) {
        for (const char* dot : {".", ".."}) {
            if (wild ? !DosWildcardMatch(namePattern, dot) : namePattern != dot) continue;
            DosDirEntry e;
            // "." takes the directory's own stat and ".." its parent's, by path. Both are then
            // forced to a plain directory.
            if (!impl_->StatEntry(std::string(dot) == "." ? dir.host : dir.parentHost, dot, e)) continue;
            e.attr = kAttrDirectory;
            e.name = dot;
            e.symlink = false;
            state.ready_.push_back(std::move(e));
        }
    }

    state.names_ = std::move(names);
    state.dirHost_ = std::move(dir.host);
    state.pattern_ = namePattern;
    state.wild_ = wild;
    state.mask_ = attrMask;
    state.dirDevice_ = static_cast<uint64_t>(dirSt.st_dev);
    state.dirFd_ = dirFd.Get();
    // ownedDirFd_ keeps the descriptor open and dirFd_ is its raw copy. ReadNextFound drops both
    // once the table is exhausted.
    state.ownedDirFd_ = std::move(dirFd);
    // Find first answers whether anything matched: read up to the first entry that does.
    if (state.ready_.empty()) {
        DosDirEntry first;
        if (!ReadNextFound(state, first)) return kDosNoMoreFiles;
        state.ready_.push_back(std::move(first));
    }
    return kDosOk;
}

bool Dos::ReadNextFound(DosFindState& state, DosDirEntry& out) const {
    if (!state.names_) return false;
    const DosNameTable& table = state.names_->table;
    // A wildcard search steps through the table from nextName_, skipping removed and non-matching
    // names. A plain name does a single Lookup, with namesDone_ set first so the next call ends at
    // once.
    while (!state.namesDone_) {
        const DosNameTable::Entry* te = nullptr;
        if (state.wild_) {
            te = table.Next(state.nextName_);
            if (!te) break;
            if (te->removed || !DosWildcardMatch(state.pattern_, te->dos)) continue;
        } else {
            state.namesDone_ = true;  // a plain name matches one entry at most
            te = table.Lookup(state.pattern_);
            if (!te) break;
        }
        DosDirEntry e;
        struct stat st {};
        if (!impl_->StatEntry(JoinHostPath(state.dirHost_, te->host), te->host, e, &st, state.dirFd_, state.detail_))
            continue;
        if (!MaskAdmits(e.attr, state.mask_)) continue;
        e.name = te->dos;
        // A directory on another device than the listed directory is a mount point.
        e.mountPoint = S_ISDIR(st.st_mode) && static_cast<uint64_t>(st.st_dev) != state.dirDevice_;
        out = std::move(e);
        return true;
    }
    state.names_.reset();  // nothing more to read: the table may go, and the directory
    if (state.ownedDirFd_.Valid()) {
        state.ownedDirFd_.Reset();
        state.dirFd_ = -1;
    }
    return false;
}

size_t DosFindState::Remaining() const {
    // Counts queued entries not yet returned plus the table's CountFrom nextName_, the latter only
    // while the table is held and not done.
    return ready_.size() - nextReady_ + (names_ && !namesDone_ ? names_->table.CountFrom(nextName_) : 0);
}

DosCode Dos::FindNext(DosFindState& state, DosDirEntry& out) const {
    // Queued entries come out first, in order, then table reads resume.
    if (state.nextReady_ < state.ready_.size()) {
        out = std::move(state.ready_[state.nextReady_++]);
        return kDosOk;
    }
    return ReadNextFound(state, out) ? kDosOk : kDosNoMoreFiles;
}

void Dos::KeepListedNames(int side, const DosFindState& listed) const { impl_->dirs.Keep(side, listed.dirHost_); }

void Dos::SetNamesBudget(size_t bytes) const { impl_->dirs.SetMemoryBudget(bytes); }

DosCode Dos::GetEntry(std::string_view path, DosDirEntry& out) const {
    out = DosDirEntry{};
    Impl::Resolved r;
    if (DosCode rc = impl_->Resolve(path, false, r); rc != kDosOk) return rc;
    // An entry that vanished after resolving is reported as file not found.
    if (!impl_->StatEntry(r.host, r.hostName, out)) return kDosFileNotFound;
    // A drive root is always a directory and never a link, whatever the host reports for it.
    if (r.root) {
        out.attr = kAttrDirectory;
        out.symlink = false;
    }
    // At a root there is no DOS component, so the name stays empty.
    out.name = r.dos.empty() ? std::string() : r.dos.back();
    return kDosOk;
}

}  // namespace wyn
