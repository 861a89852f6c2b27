// The member list of an archive read through libarchive, in the shape the
// DOS formats' lists have, with limits that keep a hostile archive from
// filling memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fm/archive/archive_members.h"
#include "fm/archive/host_archive_reader.h"

namespace wyn {

struct HostArchiveLimits {
    size_t maxMembers = 1'000'000;       // as many as a panel holds
    size_t maxNameBytes = 256u << 20;    // all stored names together
    size_t maxDepth = 2048;              // directory levels of one member (a host path holds no more)
};

// Lists the members in archive order. Each gets its DOS path (aliases where a
// level is no valid 8.3 name), its type, DOS attributes (directory, read-only
// from the owner's write bit, hidden for a leading ".", archive for files), the
// modification time as a DOS stamp and its size. Members stored one after the
// other (tar, cpio, ar, ISO 9660 without compression) show their size as packed
// size; in a compressed or solid archive, whose members have no packed size of
// their own, each gets its share of the archive file by size, so the totals
// still give the real ratio. A watch that stops the reading leaves the listing
// empty with the status Stopped.
ArchiveListing ListHostArchive(ArchiveSource& src, const HostArchiveLimits& limits = {}, const ArchiveReadWatch& watch = {});

}  // namespace wyn
