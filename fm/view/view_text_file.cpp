/*
 * Runs the text viewer over a file named by a DOS path, titled with the expanded path.
 */
#include "fm/view/view_text_file.h"

#include "common/dos_line_source.h"
#include "fm/view/text_viewer.h"
#include "platform/dos/dos_host_name.h"

namespace wyn {

void ViewTextFile(ViewerContext& ctx, const Dos& dos, std::string_view path) {
    // The opener captures dos and path by reference, which holds because ViewText calls it before
    // returning.
    ViewText(
        ctx, dos.ExpandPath(path), [&](const LineFileOptions& options) { return OpenLineFile(dos, path, options); },
        DifferingHostName(dos, path));
}

}  // namespace wyn
