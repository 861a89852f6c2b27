// The entries a file command picked in its panel, found again when the command
// acts on them. A panel's alias ("LONGFI~2.TXT") names a file only as long as
// its directory stays as it was listed: a name another program adds numbers
// the aliases anew, and a file may be put under a listed name. So what is
// acted on is the entry with the host name and the identity the listing gave.
#pragma once

#include <string>

#include "fm/panels/file_entry.h"
#include "platform/dos/dos.h"

namespace wyn {

struct Panel;

// The entry as the panel's listing showed it, for the services that act
// through an open directory.
DosDirEntry ListedEntry(const FileEntry& e);

// Finds in dir (the panel's directory, held open) the entry the panel listed
// as e, with its attributes as they are now and its DOS name of now: by its
// host name and identity when the listing gave them (kDosEntryReplaced when
// another file or a link has that name now, kDosFileNotFound when it is gone),
// else by its DOS name.
[[nodiscard]] DosCode FindPicked(const Dos& dos, const DosDirHandle& dir, const FileEntry& e, DosDirEntry& out,
                                 DosEntryDetail detail = DosEntryDetail::Full);

// Why a picked entry could not be acted on, as the failure question says it.
std::string PickedFailureReason(DosCode rc);

// The DOS path the picked entry has now (its alias may have been numbered
// anew), for the commands that act on it through a path.
[[nodiscard]] DosCode PickedPath(const Dos& dos, const Panel& panel, const FileEntry& e, std::string& path);

}  // namespace wyn
