/*
 * Unpacks one member's data through HostArchiveReader. FindMember reads headers in order until it
 * has passed the wanted name's MemberKey, or its host-text key, the requested number of times.
 * UnpackMember then resolves a hard link by opening the reader again and seeking the target. It
 * copies the data to the descriptor in 1 MiB blocks, capped at the declared size plus
 * kMemberSizeMargin. The reader is opened within each call, so each call reads the archive from
 * its start.
 */
#include "fm/archive/member_data.h"

#include <cerrno>
#include <string>
#include <vector>

#include "fm/archive/host_archive_reader.h"
#include "fm/archive/member_key.h"
#include "platform/dos/dos.h"
#include "platform/fd_io.h"

namespace wyn {

// Decided by format, not kind: every kind whose format is Host, Zip or Lzh is accepted.
bool CanUnpackMembers(ArchiveKind kind) {
    switch (FormatOfKind(kind)) {
        case ArchiveFormat::Host:
        case ArchiveFormat::Zip:
        case ArchiveFormat::Lzh: return true;
        default: return false;
    }
}

namespace {

// Reads up to the member; false when the archive ends or breaks first (rc says which).
bool FindMember(HostArchiveReader& reader, const std::string& key, int copy, HostArchiveEntry& entry, DosCode& rc,
                const std::string& otherKey = {}) {
    for (;;) {
        const HostArchiveStep step = reader.Next(entry);
        if (step != HostArchiveStep::Entry) {
            // End means no such member; any other non-entry step counts as damage.
            rc = step == HostArchiveStep::End ? kDosFileNotFound : kDosBadFormat;
            return false;
        }
        const std::string found = MemberKey(entry.name);
        // copy counts down only when a name matches, so copy 1 takes the second member of that
        // name.
        if ((found == key || (!otherKey.empty() && found == otherKey)) && copy-- == 0) return true;
    }
}

}  // namespace

DosCode UnpackMember(ArchiveSource& src, MemberToUnpack which, int fd, const ArchiveReadWatch& watch, UnpackNote* note) {
    if (note) *note = UnpackNote{};
    HostArchiveReader reader;
    if (!reader.Open(src)) return kDosBadFormat;
    HostArchiveEntry entry;
    DosCode rc = kDosOk;
    // An empty hostName gives an empty key, which turns the second name off.
    if (!FindMember(reader, MemberKey(which.storedName), which.copy, entry, rc, MemberKey(which.hostName))) return rc;
    // A hard link with a known positive size carries its own data; otherwise the data belongs to
    // the target, which is sought again from the archive's start.
    if (entry.type == HostArchiveEntry::Type::HardLink && !(entry.sizeKnown && entry.size > 0)) {
        // The data is the named member's, stored before the link: read again up to it.
        const std::string target = MemberKey(entry.linkTarget);
        if (!reader.Open(src)) return kDosBadFormat;
        // Copy 0: the first member stored under the target's name.
        if (!FindMember(reader, target, 0, entry, rc)) return rc;
    } else if (entry.type == HostArchiveEntry::Type::HardLink) {
        entry.type = HostArchiveEntry::Type::File;  // a link that carries the data (cpio)
    }
    // The target is reported, and the call still returns kDosFileNotFound below.
    if (entry.type == HostArchiveEntry::Type::Symlink && note) note->linkTarget = entry.linkTarget;
    if (entry.type != HostArchiveEntry::Type::File) return kDosFileNotFound;
    if (entry.encrypted) return kDosAccessDenied;
    const uint64_t declared = static_cast<uint64_t>(entry.size);
    // Example: a declared size of 100 allows 65636 bytes; with an unknown size there is no cap.
    const uint64_t cap = entry.sizeKnown ? declared + kMemberSizeMargin : UINT64_MAX;
    std::vector<char> block(1 << 20);
    uint64_t written = 0;
    for (;;) {
        const int64_t got = reader.ReadData(block.data(), block.size());
        if (got < 0) return kDosBadFormat;
        if (got == 0) return kDosOk;
        // Written as cap - written so nothing overflows when cap is UINT64_MAX; written never
        // passes cap.
        if (static_cast<uint64_t>(got) > cap - written) return kDosBadFormat;
        if (const int err = WriteAll(fd, std::string_view(block.data(), static_cast<size_t>(got))); err != 0)
            return DosCodeFromErrno(err);
        written += static_cast<uint64_t>(got);
        // declared is entry.size as read, whether or not sizeKnown is set.
        if (watch && watch(written, declared)) {
            if (note) note->stopped = true;
            // The data written so far stays in fd.
            return kDosOk;
        }
    }
}

}  // namespace wyn
