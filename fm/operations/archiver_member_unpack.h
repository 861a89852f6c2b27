// The data of one ARJ or ARC member, which only their archivers unpack: the
// configured extract command runs out of sight into a private folder, with the
// member's stored name as one argument of its own (never through a shell), and
// the file it wrote is taken only when it is a regular file inside that folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fm/archive/archive_kind.h"
#include "fm/operation_support/op_context.h"
#include "platform/fd_io.h"
#include "platform/proc/private_temp_dir.h"

namespace wyn {

// How an extractor takes the names after the archive.
struct ExtractorNaming {
    bool endsOptionsWithDashes = false;  // "--" ends its options (arj)
    bool namesAreNeverOptions = false;   // every word after the archive is a name (the adapter, arc)
};
ExtractorNaming NamingOfExtractor(const std::vector<std::string>& commandWords);

// Why a stored name cannot be handed to the extractor ("" when it can): a path
// from the root or a drive, a ".." level, a wildcard (which would match other
// members), a list-file prefix ("@", "!"), or a leading "-" where the tool could
// take it for an option.
std::string MemberNameRefusal(std::string_view stored, const ExtractorNaming& naming);

// The extractor's words for one member: the configured command's words, the
// archive, the destination folder (ended by "/"), "--" when the tool takes it,
// and the stored name.
std::vector<std::string> MemberExtractionArgs(const std::vector<std::string>& commandWords, const std::string& archiveHost,
                                              const std::string& destHost, const std::string& stored,
                                              const ExtractorNaming& naming);

// Unpacks the member stored under `stored` of an ARJ or ARC archive (kind) into dir
// (made here) and opens what the extractor wrote as data. Returns "" or the message
// to show; the folder is removed again in either case.
std::string UnpackWithArchiver(OpContext& ctx, ArchiveKind kind, const std::string& archiveHost, const std::string& stored,
                               const std::string& shownName, uint64_t size, UniqueFd& data);

}  // namespace wyn
