// Archive panels (mode 6): the members of an archive file listed like a
// directory, one archive directory at a time.
#pragma once

#include <string>

#include "fm/archive/archive_kind.h"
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

}  // namespace wyn
