#include "fm/ops/copy_archive.h"

#include "fm/ops/archiver_commands.h"
#include "fm/ops/archive_extract.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"

namespace wyn {

void CopyIntoArchive(OpContext& ctx, const std::string& archivePath) { CompressToArchive(ctx, archivePath); }

void CopyOutOfArchive(OpContext& ctx, CopyDialogs& dialogs, const std::string& destination) {
    const std::string archive = ctx.active.path + ctx.active.rememberedName;
    // The archives libarchive reads are extracted here; the DOS formats by their archivers.
    if (ClassifyPanelFile(ctx.dos, archive) == kArchiveHost) ExtractArchiveMembers(ctx, dialogs, destination);
    else ExtractFromArchive(ctx, archive, destination);
}

}  // namespace wyn
