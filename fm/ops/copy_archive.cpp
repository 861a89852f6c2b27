#include "fm/ops/copy_archive.h"

#include "fm/archive/member_data.h"
#include "fm/ops/archiver_commands.h"
#include "fm/ops/archive_extract.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"

namespace wyn {

void CopyIntoArchive(OpContext& ctx, const std::string& archivePath) { CompressToArchive(ctx, archivePath); }

void CopyOutOfArchive(OpContext& ctx, CopyDialogs& dialogs, const std::string& destination) {
    const std::string archive = ctx.active.path + ctx.active.rememberedName;
    // What libarchive reads (ZIP and LZH among them) is extracted here, under one rule
    // for what may be written; ARJ and ARC by their archivers.
    if (CanUnpackMembers(ClassifyPanelFile(ctx.dos, archive))) ExtractArchiveMembers(ctx, dialogs, destination);
    else ExtractFromArchive(ctx, archive, destination);
}

}  // namespace wyn
