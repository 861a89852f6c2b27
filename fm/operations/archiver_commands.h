// Compressing, extracting and deleting through the external archivers of the
// configuration: the names go into a private list file, the archiver runs in
// a window over the whole screen, and a failure (its start or its own exit
// code) is reported with the operation's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/config/config_record.h"
#include "fm/archive/archive_kind.h"
#include "fm/operation_support/op_context.h"

namespace wyn {

struct FileEntry;
struct Panel;

// The configured archiver of a kind: ARC for 1, 8 and 12, ZIP for 2 and 3, ARJ for 16;
// none for LZH (whose commands WynFM never runs) and everything else.
std::optional<ArchiverKind> ArchiverOf(ArchiveKind kind);

// The command line: the command, then the archive, the destination (when not empty)
// and the response modifier directly followed by the list file, each after a blank
// unless the line already ends with one.
std::string ArchiverCommandLine(std::string_view command, std::string_view archive, std::string_view destination,
                                std::string_view modifier, std::string_view listFile);

// The names the list file holds for the active panel, as the archiver must see them:
// the host names of a file panel's entries, the stored names of an archive panel's
// members (a directory stands for every member below it). The selected entries in
// panel order, or else the entry under the cursor; the marks stay until the
// archiver has done its work.
std::vector<std::string> WritePackList(OpContext& ctx);

// The destination of an extraction, expanded, cut to 80 characters and ended by "\\";
// nullopt (after "Unable to decompress files.||Destination is not a directory.")
// when it is no existing directory.
std::optional<std::string> DecompressDestination(OpContext& ctx, const std::string& destination);

// The entries an operation on the active panel takes: the selected ones, whose marks
// are cleared, or else the one under the cursor.
std::vector<FileEntry*> TakeEntries(Panel& panel);

// Compresses the active panel's selected files (or the one under the cursor) into
// the archive at a DOS path, which may not exist yet.
OpResult CompressToArchive(OpContext& ctx, const std::string& archivePath);
// Extracts the selected members of the active archive panel (or the one under the
// cursor) from the archive at archivePath into the destination directory.
OpResult ExtractFromArchive(OpContext& ctx, const std::string& archivePath, const std::string& destination);
// The extract command of the kind's archiver run for the named members (as
// stored) into destination (a DOS folder ending in "\"), in its window with its
// failure question. True when the archiver ended well.
bool RunExtractCommand(OpContext& ctx, ArchiveKind kind, const std::string& archive, const std::vector<std::string>& names,
                       const std::string& destination);
// Deletes the selected members (or the one under the cursor) from the archive the
// active archive panel shows.
OpResult DeleteFromArchive(OpContext& ctx);

}  // namespace wyn
