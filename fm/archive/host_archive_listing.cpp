/*
 * Turns the members a HostArchiveReader walks into ArchiveMember records with DOS attributes, DOS
 * time stamps and sizes, giving up with an empty list when an archive passes the member, name-byte
 * or depth limits. The reader is opened, then Next is called until End or Damaged. After the walk,
 * each member gets the reader's method and a packed size. Paths are then aliased, and members
 * whose aliased path is empty are dropped.
 */
#include "fm/archive/host_archive_listing.h"

#include <algorithm>

#include "fm/archive/archive_common.h"
#include "fm/archive/host_archive_reader.h"
#include "fm/archive/member_aliases.h"

namespace wyn {

namespace {

constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchiveBit = 0x20;

// Slashes plus one, so "a/b/c" gives 3 and "a/b/" also gives 3.
size_t Depth(const std::string& name) { return static_cast<size_t>(std::count(name.begin(), name.end(), '/')) + 1; }

// Trailing slashes go first, so "dir/.x/" yields ".x" and the hidden test sees the directory's own
// name.
std::string_view LastLevel(std::string_view name) {
    while (!name.empty() && name.back() == '/') name.remove_suffix(1);
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

ArchiveMember MemberOf(const HostArchiveEntry& e) {
    ArchiveMember m;
    m.storedName = e.name;
    m.directory = e.type == HostArchiveEntry::Type::Directory;
    if (m.directory) m.attr |= kDirectory;
    else m.attr |= kArchiveBit;
    // Mode 0444 lacks the owner write bit and becomes read-only; 0644 does not.
    if (!(e.mode & 0200)) m.attr |= kReadOnly;
    const std::string_view last = LastLevel(e.name);
    // "." and ".." are not hidden, but ".x" is.
    if (last.size() > 1 && last[0] == '.' && last != "..") m.attr |= kHidden;
    uint16_t date = 0, time = 0;
    UnixTimeToDos(e.mtime, date, time);
    // DOS date in the high 16 bits, time in the low 16.
    m.time = static_cast<uint32_t>(date) << 16 | time;
    m.size = e.type == HostArchiveEntry::Type::File ? e.size : 0;
    return m;
}

}  // namespace

ArchiveListing ListHostArchive(ArchiveSource& src, const HostArchiveLimits& limits, const ArchiveReadWatch& watch) {
    ArchiveListing listing;
    HostArchiveReader reader;
    if (watch) reader.Watch(watch);
    if (!reader.Open(src)) {
        listing.status = reader.Stopped() ? ArchiveListStatus::Stopped : ArchiveListStatus::Damaged;
        return listing;
    }
    HostArchiveEntry entry;
    size_t nameBytes = 0;
    bool first = true;
    for (;;) {
        const HostArchiveStep step = reader.Next(entry);
        // The name is only known after a Next, so it is taken until the first entry is kept,
        // including the End or Damaged result of an empty archive.
        if (first) listing.archiverName = reader.ArchiverName();
        if (step == HostArchiveStep::End) break;
        // A watch stop comes back as Damaged, so Stopped tells the two apart and drops any partial
        // list.
        if (step == HostArchiveStep::Damaged && reader.Stopped()) {
            listing.members.clear();
            listing.members.shrink_to_fit();
            listing.status = ArchiveListStatus::Stopped;
            return listing;
        }
        if (step == HostArchiveStep::Damaged) {
            listing.status = ArchiveListStatus::Damaged;
            break;
        }
        first = false;
        nameBytes += entry.name.size();
        // The limit counts the current member, so at most maxMembers are kept.
        if (listing.members.size() >= limits.maxMembers || nameBytes > limits.maxNameBytes ||
            Depth(entry.name) > limits.maxDepth) {
            listing.members.clear();
            listing.members.shrink_to_fit();
            listing.status = ArchiveListStatus::TooLarge;
            return listing;
        }
        listing.members.push_back(MemberOf(entry));
    }

    const std::string method = reader.MethodName();
    const bool plain = reader.StoredPlain();
    int64_t total = 0;
    for (const ArchiveMember& m : listing.members) total += m.size;
    // With a 300-byte archive file and 1200 bytes of members, share is 0.25, and a 400-byte member
    // shows 100 packed bytes.
    const long double share = total > 0 ? static_cast<long double>(src.Size()) / static_cast<long double>(total) : 0;
    for (ArchiveMember& m : listing.members) {
        m.method = method;
        m.compressedSize = plain ? m.size : static_cast<int64_t>(static_cast<long double>(m.size) * share + 0.5L);
    }
    AliasMemberPaths(listing.members);
    // The archive's own root ("./" in a tar, "." on a disc image) is no member to list.
    std::erase_if(listing.members, [](const ArchiveMember& m) { return m.aliasedPath->empty(); });
    return listing;
}

}  // namespace wyn
