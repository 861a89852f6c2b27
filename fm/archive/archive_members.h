// The members of an archive in one shape, whatever its format: what the
// Archive panel, the archive viewer and the archiver commands take from the
// four directory readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fm/archive/archive_common.h"
#include "fm/archive/archive_kind.h"
#include "fm/archive/archive_source.h"
#include "fm/archive/host_archive_reader.h"

namespace wyn {

struct ArchiveMember {
    std::string storedName;  // the name as the archive stores it ("/" or "\" between directories)
    bool directory = false;  // a directory entry by its type field (ARJ); a name ending in a slash says so too
    uint8_t attr = 0;        // DOS attributes (ZIP: low byte of the external ones; LZH: its byte; ARJ: access mode)
    uint32_t time = 0;       // packed DOS date (high word) and time (low word)
    int64_t size = 0;        // uncompressed
    int64_t compressedSize = 0;
    // The packing method as the viewer names it: the ARC or ZIP table name, the ARJ
    // method number, or LZH's five method characters.
    std::string method;
    std::optional<std::string> description;  // ZIP entry comment, ARJ member comment
    // For a member whose stored name is a host name: its path made of DOS names (aliases
    // where a level is no valid 8.3 name), "\" between levels and after a directory.
    std::optional<std::string> aliasedPath;
    // The stored name as host text (UTF-8), when that is not the stored bytes
    // themselves read as CP437: a ZIP or ARJ member named in UTF-8.
    std::optional<std::string> hostPath;

    // The path the panels and lists work with: the aliased path when there is one, else
    // the stored name with every "/" turned into "\".
    std::string DosPath() const;
};

// How much of an archive a listing could read.
enum class ArchiveListStatus : uint8_t {
    Ok,
    Damaged,   // the members before the damage are listed
    TooLarge,  // refused: more members, longer names or deeper paths than a list may hold
    Stopped,   // the user stopped the reading: nothing is listed
};

// What the viewer and the panels say of a damaged archive and of one too large to list.
inline constexpr std::string_view kArchiveDamagedText = "The archive is damaged.|Only the members before the|damage are listed.";
inline constexpr std::string_view kArchiveTooLargeText = "The archive holds too many members|to be listed.";

struct ArchiveListing {
    std::vector<ArchiveMember> members;
    std::string archiverName = "Unknown";  // what the viewer's "Archiver:" says
    ArchiveListStatus status = ArchiveListStatus::Ok;
};

// Every member in archive order (for ARJ without the archive's main header).
// *status (when given) tells how the walk over the headers ended.
std::vector<ArchiveMember> ReadArchiveMembers(ArchiveFormat format, ArchiveSource& src,
                                              ArchiveReadStatus* status = nullptr);
// The same with the archiver's name and how the reading ended, for a kind. watch
// (when given) follows the reading of the archives that libarchive reads, the only
// ones read whole (the DOS formats' headers are found by seeking) and may stop it.
ArchiveListing ReadArchiveListing(ArchiveKind kind, ArchiveSource& src, const ArchiveReadWatch& watch = {});

}  // namespace wyn
