// The data of one archive member, unpacked through libarchive: for viewing a
// member without extracting the archive. libarchive reads the archives of other
// systems and, of the DOS formats, ZIP and LZH.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fm/archive/archive_kind.h"
#include "fm/archive/archive_read_watch.h"
#include "fm/archive/archive_source.h"

namespace wyn {

// True when the data of a kind's members can be unpacked here (ARC and ARJ
// members need their external archiver).
bool CanUnpackMembers(ArchiveKind kind);

// How far past its declared size a member's data may run before it is taken
// for damage: a member that lies about its size never fills a disk.
inline constexpr int64_t kMemberSizeMargin = 64 * 1024;

// Which member UnpackMember takes: the one stored under a name (compared by
// MemberKey), the copy-th of several of that name in archive order.
struct MemberToUnpack {
    std::string_view storedName;
    int copy = 0;
    std::string_view hostName;  // the same name as host text, when it differs (a ZIP's UTF-8 name)
};

// What UnpackMember found: a symbolic link's target (the member has no data of
// its own), and whether the watch stopped it.
struct UnpackNote {
    std::string linkTarget;
    bool stopped = false;
};

// Finds the member and writes its data to the file descriptor; a hard link gives
// the data of the member it names. Returns a DOS code: kDosOk, kDosFileNotFound
// when no member has that name or it is no regular file (a symbolic link's target
// is then in the note), kDosAccessDenied for one whose data needs a password, a
// write failure's code, or kDosBadFormat when the archive is damaged there or the
// data runs past the declared size (and the margin). watch is asked after every
// block with the bytes written and the declared size; when it says so the result
// is kDosOk with note->stopped set.
DosCode UnpackMember(ArchiveSource& src, MemberToUnpack which, int fd, const ArchiveReadWatch& watch = {},
                     UnpackNote* note = nullptr);

}  // namespace wyn
