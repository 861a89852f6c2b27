#include "fm/ops/copy_archive.h"

namespace wyn {

// The archiver commands are wired in here once they are built.
void CopyIntoArchive(OpContext& ctx, const std::string&) {
    ctx.ui.Message("Archive type not|supported for compression.");
}

void CopyOutOfArchive(OpContext& ctx, const std::string&) {
    ctx.ui.Message("Archive type not|supported for decompression.");
}

}  // namespace wyn
