// Archive panels (mode 6): the members of an archive file listed like a
// directory, one archive directory at a time.
#pragma once

#include <string>
#include <vector>

#include "fm/archive/archive_kind.h"
#include "fm/archive/archive_members.h"
#include "fm/panels/panel.h"

namespace wyn {

class Dos;

// What the detection tests say the file at a DOS path is (0 when it cannot be opened).
ArchiveKind ClassifyPanelFile(const Dos& dos, const std::string& dosPath);

// Rebuilds the list of an Archive panel: the archive is path + rememberedName,
// the directory shown is archivePath ("" at the root, else "DIR\SUB\").
// Members come in archive order, then one directory entry for each
// subdirectory of the directory shown. ZIP, ARJ and ARC/PAK members are listed
// in their own directory; LZH members all at once, each with its directory as
// the description. Returns 0, or 2 when the listing was cut at the panel limit.
int ReadArchivePanel(const Dos& dos, Panel& panel);

// How the listing of the archive at a DOS path ended (read once and kept for the
// panel that shows it next): damaged, or refused as too large. watch (when given)
// follows a reading that has to be done now and may stop it (Stopped; nothing kept).
ArchiveListStatus ArchivePanelStatus(const Dos& dos, const std::string& dosPath, const ArchiveReadWatch& watch = {});

// The stored names of the members that entries of an archive panel stand for: a
// file by its own, a directory by every member below it (and itself when stored),
// each once, in archive order. matched (when given) tells which entries found a
// member: one no longer in the archive stands for nothing. totalSize (when given)
// gets the members' unpacked sizes added up. hostPaths (when given) gets each
// name as host text ("/" between levels), in the same order.
std::vector<std::string> ArchivePanelMembers(const Dos& dos, const Panel& panel, const std::vector<const FileEntry*>& entries,
                                             std::vector<bool>* matched = nullptr, int64_t* totalSize = nullptr,
                                             std::vector<std::string>* hostPaths = nullptr);

}  // namespace wyn
