/*
 * Turns the entries of the four DOS-format directory readers into ArchiveMember records of one
 * shape. ReadArchiveMembers switches on the format and copies each reader's fields. It packs date
 * and time into one stamp, then gives DOS alias paths to the members of any archive where a member
 * is named in UTF-8. ReadArchiveListing adds the archiver's display name and marks a ZIP walk that
 * did not end Ok as damaged. Host archives go straight to ListHostArchive, which is the only
 * reader handed the watch.
 */
#include "fm/archive/archive_members.h"

#include "fm/archive/arj_directory.h"
#include "fm/archive/host_archive_listing.h"
#include "fm/archive/lzh_directory.h"
#include "fm/archive/member_aliases.h"
#include "fm/archive/member_names.h"
#include "fm/archive/method_names.h"
#include "fm/archive/pak_directory.h"
#include "fm/archive/zip_directory.h"
#include "platform/dos/dos_charset.h"

namespace wyn {

namespace {

// The date goes in the high word and the time in the low word, so date 0x2A21 with time 0x6000
// gives 0x2A216000.
uint32_t Stamp(uint16_t date, uint16_t time) { return static_cast<uint32_t>(date) << 16 | time; }

// An archive with members named in UTF-8 gets DOS names for its paths as the
// archives of other systems do: every member, by its name as host text.
void AliasHostNamedMembers(std::vector<ArchiveMember>& members) {
    // When no member has a host path, stored names stay as they are and no aliases are made.
    bool any = false;
    for (const ArchiveMember& m : members) any = any || m.hostPath;
    if (!any) return;
    // Aliasing runs over a copy that holds only host names and folder flags for every member, so
    // AliasMemberPaths sees the whole archive; its results come back by index.
    std::vector<ArchiveMember> byHostName(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        // A member without a UTF-8 name uses its stored bytes read as CP437, and backslashes
        // become slashes so one separator divides the levels.
        std::string host = members[i].hostPath.value_or(HostTextFromCp437(members[i].storedName));
        for (char& c : host)
            if (c == '\\') c = '/';
        // A name ending in a slash names a folder, as the directory flag does.
        byHostName[i].directory = members[i].directory || (!host.empty() && host.back() == '/');
        byHostName[i].storedName = std::move(host);
    }
    AliasMemberPaths(byHostName);
    for (size_t i = 0; i < members.size(); ++i) {
        members[i].aliasedPath = std::move(byHostName[i].aliasedPath);
        // From here on every member carries a hostPath, even one whose name was plain CP437.
        members[i].hostPath = std::move(byHostName[i].storedName);
    }
}

// Strips only trailing CR and LF: "text\r\n" becomes "text", and a comment made only of line ends
// becomes empty, so it sets no description.
std::string WithoutLineEnds(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

}  // namespace

// An aliased path already uses backslashes and is returned unchanged; otherwise only forward
// slashes are swapped.
std::string ArchiveMember::DosPath() const {
    if (aliasedPath) return *aliasedPath;
    std::string s = storedName;
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

std::vector<ArchiveMember> ReadArchiveMembers(ArchiveFormat format, ArchiveSource& src, ArchiveReadStatus* status) {
    std::vector<ArchiveMember> out;
    ArchiveReadStatus ended = ArchiveReadStatus::Ok;
    switch (format) {
        case ArchiveFormat::Zip: {
            ZipDirectory dir = ReadZipDirectory(src);
            ended = dir.status;
            out.reserve(dir.entries.size());
            for (ZipEntry& z : dir.entries) {
                ArchiveMember m;
                // The UTF-8 name is taken from z.name before the next line moves that name away,
                // so these two lines must stay in this order.
                m.hostPath = ZipUtf8Name(z.name, z.flags, z.extra);
                m.storedName = std::move(z.name);
                m.attr = z.DosAttributes();
                m.time = Stamp(z.date, z.time);
                m.size = z.uncompressedSize;
                m.compressedSize = z.compressedSize;
                m.method = ZipMethodName(z.method);
                if (!z.comment.empty()) m.description = std::move(z.comment);
                out.push_back(std::move(m));
            }
            break;
        }
        case ArchiveFormat::Arj: {
            ArjDirectory dir = ReadArjDirectory(src);
            ended = dir.status;
            // The first record is the archive's own header, not a member.
            for (size_t i = 1; i < dir.entries.size(); ++i) {
                ArjEntry& a = dir.entries[i];
                ArchiveMember m;
                if (LooksLikeUtf8Name(a.name)) m.hostPath = a.name;
                m.storedName = std::move(a.name);
                m.directory = a.fileType == kArjDirectoryType;
                m.attr = a.dosAttributes;
                m.time = Stamp(a.dosDate, a.dosTime);
                m.size = a.uncompressedSize;
                m.compressedSize = a.compressedSize;
                // ARJ's method is a plain number shown as decimal text, so method 1 gives "1".
                m.method = std::to_string(a.method);
                // ARJ keeps the line end that closed the comment's text.
                const std::string comment = WithoutLineEnds(a.comment);
                if (!comment.empty()) m.description = comment;
                out.push_back(std::move(m));
            }
            break;
        }
        case ArchiveFormat::Lzh: {
            LzhDirectory dir = ReadLzhDirectory(src);
            ended = dir.status;
            // LZH and ARC entries set no hostPath, so the alias pass leaves their lists unaliased.
            for (LzhEntry& l : dir.entries) {
                ArchiveMember m;
                m.storedName = std::move(l.name);
                m.attr = l.attribute;
                m.time = Stamp(l.dosDate, l.dosTime);
                m.size = l.uncompressedSize;
                m.compressedSize = l.compressedSize;
                m.method = std::string(l.Method());
                out.push_back(std::move(m));
            }
            break;
        }
        case ArchiveFormat::Arc: {
            PakDirectory dir = ReadPakDirectory(src);
            ended = dir.status;
            for (PakEntry& p : dir.entries) {
                ArchiveMember m;
                // ARC entries carry no attributes, so attr stays 0.
                m.storedName = std::move(p.name);
                m.time = Stamp(p.date, p.time);
                m.size = p.uncompressedSize;
                m.compressedSize = p.compressedSize;
                m.method = PakMethodName(p.method);
                out.push_back(std::move(m));
            }
            break;
        }
        // Host archives return at once: *status is left as the caller set it, and the alias pass
        // is skipped.
        case ArchiveFormat::Host: return ListHostArchive(src).members;
        // Yields an empty list with the status Ok.
        case ArchiveFormat::None: break;
    }
    if (status) *status = ended;
    AliasHostNamedMembers(out);
    return out;
}

ArchiveListing ReadArchiveListing(ArchiveKind kind, ArchiveSource& src, const ArchiveReadWatch& watch) {
    const ArchiveFormat format = FormatOfKind(kind);
    // Host archives take their archiver name and status from ListHostArchive.
    if (format == ArchiveFormat::Host) return ListHostArchive(src, {}, watch);
    ArchiveListing listing;
    ArchiveReadStatus ended = ArchiveReadStatus::Ok;
    // Only ZIP's walk status changes the listing status; an ARJ, LZH or ARC walk that ended
    // Truncated or Corrupt still lists as Ok.
    listing.members = ReadArchiveMembers(format, src, &ended);
    listing.archiverName = std::string(ArchiverDisplayName(kind));
    // A ZIP file cut short before or inside its central directory would pass for
    // an empty or a smaller archive.
    if (format == ArchiveFormat::Zip && ended != ArchiveReadStatus::Ok) listing.status = ArchiveListStatus::Damaged;
    return listing;
}

}  // namespace wyn
