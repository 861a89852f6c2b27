// The data of one archive member, unpacked through libarchive: for viewing a
// member without extracting the archive. libarchive reads the archives of other
// systems and, of the DOS formats, ZIP and LZH.
#pragma once

#include <functional>
#include <string_view>

#include "fm/archive/archive_kind.h"
#include "fm/archive/archive_source.h"

namespace wyn {

// True when the data of a kind's members can be unpacked here (ARC and ARJ
// members need their external archiver).
bool CanUnpackMembers(ArchiveKind kind);

// Finds the member stored under storedName (the first one, in archive order) and
// writes its data to the file descriptor. Returns a DOS code: kDosOk,
// kDosFileNotFound when no member has that name or it is no regular file, a
// write failure's code, or kDosBadFormat when the archive is damaged there.
// stop is asked between blocks; when it says so the result is kDosOk with
// *stopped set.
DosCode UnpackMember(ArchiveSource& src, std::string_view storedName, int fd, const std::function<bool()>& stop = {},
                 bool* stopped = nullptr);

}  // namespace wyn
