#include "fm/ops/copy_archive.h"

#include "fm/archive/archiver_commands.h"
#include "fm/panels/panel.h"

namespace wyn {

void CopyIntoArchive(OpContext& ctx, const std::string& archivePath) { CompressToArchive(ctx, archivePath); }

void CopyOutOfArchive(OpContext& ctx, const std::string& destination) {
    ExtractFromArchive(ctx, ctx.active.path + ctx.active.rememberedName, destination);
}

}  // namespace wyn
