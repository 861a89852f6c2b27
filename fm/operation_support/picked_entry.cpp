/*
 * Finds again the entries a file command picked: ListedEntry turns a panel entry into the listed
 * form the directory services match against. FindPicked and PickedPath then look the entry up by
 * host name and identity when the listing gave an inode, and otherwise by DOS name.
 */
#include "fm/operation_support/picked_entry.h"

#include "fm/file_services/entry_reason.h"
#include "fm/panels/panel.h"

namespace wyn {

DosDirEntry ListedEntry(const FileEntry& e) {
    DosDirEntry d;
    d.name = e.name;
    d.hostName = e.HostName();
    d.attr = e.attr;
    // A zero or negative listed size becomes 0 in the unsigned field.
    d.size = e.size > 0 ? static_cast<uint64_t>(e.size) : 0;
    d.symlink = e.link;
    d.device = e.device;
    d.inode = e.inode;
    return d;
}

DosCode FindPicked(const Dos& dos, const DosDirHandle& dir, const FileEntry& e, DosDirEntry& out,
                   DosEntryDetail detail) {
    if (e.inode == 0) return dos.GetEntryIn(dir, e.name, out);
    return dos.FindListedIn(dir, ListedEntry(e), out, detail);
}

std::string PickedFailureReason(DosCode rc) {
    return rc == kDosEntryReplaced ? "Has changed since it was listed" : FailureReasonText(rc);
}

DosCode PickedPath(const Dos& dos, const Panel& panel, const FileEntry& e, std::string& path) {
    path = panel.path + e.name;
    // Without an identity the listed alias is the only path there is; with one, the alias is
    // replaced by the entry's current DOS name.
    if (e.inode == 0) return kDosOk;
    DosDirHandle dir;
    if (const DosCode rc = dos.OpenDirectory(panel.path, dir); rc != kDosOk) return rc;
    DosDirEntry now;
    if (const DosCode rc = dos.FindListedIn(dir, ListedEntry(e), now); rc != kDosOk) return rc;
    path = dir.Child(now.name);
    return kDosOk;
}

}  // namespace wyn
