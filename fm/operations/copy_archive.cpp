#include "fm/operations/copy_archive.h"

#include "fm/archive/member_data.h"
#include "fm/operations/archiver_commands.h"
#include "fm/operations/archive_extract.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"

namespace wyn {

void CopyIntoArchive(OpContext& ctx, const std::string& archivePath) { CompressToArchive(ctx, archivePath); }

void CopyOutOfArchive(OpContext& ctx, CopyDialogs& dialogs, const std::string& destination) {
    const std::string archive = ctx.active.path + ctx.active.rememberedName;
    // Every archive comes out under one rule for what may be written: what libarchive
    // reads (ZIP and LZH among them) is extracted here, ARJ and ARC by their archivers
    // into a private folder and moved in from there. Any other kind is refused there.
    const ArchiveKind kind = ClassifyPanelFile(ctx.dos, archive);
    if (CanUnpackMembers(kind) || ArchiverOf(kind)) ExtractArchiveMembers(ctx, dialogs, destination);
    else ExtractFromArchive(ctx, archive, destination);
}

}  // namespace wyn
