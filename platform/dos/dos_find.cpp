// Find first / find next over a snapshot of a directory, and single-entry lookups.
#include <sys/stat.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_attr.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"

namespace wyn {

bool Dos::Impl::StatEntry(const std::string& hostPath, const std::string& hostName, DosDirEntry& out,
                          struct stat* stOut) const {
    struct stat lst {};
    if (lstat(hostPath.c_str(), &lst) != 0) return false;
    struct stat st = lst;
    out.symlink = S_ISLNK(lst.st_mode);
    bool broken = false;
    if (out.symlink && stat(hostPath.c_str(), &st) != 0) {
        st = lst;  // a dangling link shows as an empty file
        broken = true;
    }
    out.hostName = hostName;
    out.attr = ReadDosAttr(hostPath, hostName, st, useXattr && !broken);
    if (broken) out.attr = static_cast<uint8_t>(out.attr & ~kAttrDirectory);
    out.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    out.stamp = DosStampFromUnix(st.st_mtime);
    if (stOut) *stOut = st;
    return true;
}

namespace {

// Hidden, system and directory entries need their bit in the mask; the others always match.
bool MaskAdmits(uint8_t attr, uint8_t mask) {
    const uint8_t special = kAttrHidden | kAttrSystem | kAttrDirectory;
    return (attr & special & ~mask) == 0;
}

}  // namespace

int Dos::FindFirst(std::string_view pattern, uint8_t attrMask, DosFindState& state) const {
    state = DosFindState{};
    DosPathParts parts = SplitDosPath(impl_->Expand(pattern));
    if (parts.components.empty()) return kDosNoMoreFiles;
    const std::string namePattern = parts.components.back();
    parts.components.pop_back();

    Impl::Resolved dir;
    if (int rc = impl_->Resolve(JoinDosPath(parts.drive, parts.components), false, dir); rc != kDosOk)
        return kDosPathNotFound;
    struct stat dirSt {};
    if (stat(dir.host.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode)) return kDosPathNotFound;

    const bool wild = HasWildcards(namePattern);
    if ((attrMask & kAttrVolume) && dir.root) {
        std::string label;
        if (VolumeLabel(dir.drive, label) == kDosOk && (wild ? DosWildcardMatch(namePattern, label) : DosUpper(namePattern) == DosUpper(label))) {
            DosDirEntry e;
            e.attr = kAttrVolume;
            e.name = label;
            e.stamp = DosStampFromUnix(dirSt.st_mtime);
            state.entries.push_back(std::move(e));
        }
    }
    if (attrMask == kAttrVolume) return state.entries.empty() ? kDosNoMoreFiles : kDosOk;

    if (!dir.root && (attrMask & kAttrDirectory)) {
        for (const char* dot : {".", ".."}) {
            if (wild ? !DosWildcardMatch(namePattern, dot) : namePattern != dot) continue;
            DosDirEntry e;
            if (!impl_->StatEntry(std::string(dot) == "." ? dir.host : dir.parentHost, dot, e)) continue;
            e.attr = kAttrDirectory;
            e.name = dot;
            e.symlink = false;
            state.entries.push_back(std::move(e));
        }
    }

    std::vector<std::string> names;
    if (int rc = ListHostDir(dir.host, names); rc != kDosOk) return rc;
    const DosNameTable table(std::move(names));
    auto add = [&](const DosNameTable::Entry& te) {
        DosDirEntry e;
        struct stat st {};
        if (!impl_->StatEntry(JoinHostPath(dir.host, te.host), te.host, e, &st)) return;
        if (!MaskAdmits(e.attr, attrMask)) return;
        e.name = te.dos;
        e.mountPoint = S_ISDIR(st.st_mode) && st.st_dev != dirSt.st_dev;
        state.entries.push_back(std::move(e));
    };
    if (wild) {
        for (const DosNameTable::Entry& te : table.Entries())
            if (DosWildcardMatch(namePattern, te.dos)) add(te);
    } else if (const DosNameTable::Entry* te = table.Lookup(namePattern)) {
        add(*te);
    }
    return state.entries.empty() ? kDosNoMoreFiles : kDosOk;
}

int Dos::FindNext(DosFindState& state, DosDirEntry& out) const {
    if (state.next >= state.entries.size()) return kDosNoMoreFiles;
    out = state.entries[state.next++];
    return kDosOk;
}

int Dos::GetEntry(std::string_view path, DosDirEntry& out) const {
    out = DosDirEntry{};
    Impl::Resolved r;
    if (int rc = impl_->Resolve(path, false, r); rc != kDosOk) return rc;
    if (!impl_->StatEntry(r.host, r.hostName, out)) return kDosFileNotFound;
    if (r.root) {
        out.attr = kAttrDirectory;
        out.symlink = false;
    }
    out.name = r.dos.empty() ? std::string() : r.dos.back();
    return kDosOk;
}

}  // namespace wyn
