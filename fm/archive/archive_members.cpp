#include "fm/archive/archive_members.h"

#include "fm/archive/arj_directory.h"
#include "fm/archive/host_archive_listing.h"
#include "fm/archive/lzh_directory.h"
#include "fm/archive/method_names.h"
#include "fm/archive/pak_directory.h"
#include "fm/archive/zip_directory.h"

namespace wyn {

namespace {

uint32_t Stamp(uint16_t date, uint16_t time) { return static_cast<uint32_t>(date) << 16 | time; }

std::string WithoutLineEnds(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

}  // namespace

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
                m.storedName = std::move(a.name);
                m.directory = a.fileType == kArjDirectoryType;
                m.attr = a.dosAttributes;
                m.time = Stamp(a.dosDate, a.dosTime);
                m.size = a.uncompressedSize;
                m.compressedSize = a.compressedSize;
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
        case ArchiveFormat::Pak: {
            PakDirectory dir = ReadPakDirectory(src);
            ended = dir.status;
            for (PakEntry& p : dir.entries) {
                ArchiveMember m;
                m.storedName = std::move(p.name);
                m.time = Stamp(p.date, p.time);
                m.size = p.uncompressedSize;
                m.compressedSize = p.compressedSize;
                m.method = PakMethodName(p.method);
                out.push_back(std::move(m));
            }
            break;
        }
        case ArchiveFormat::Host: return ListHostArchive(src).members;
        case ArchiveFormat::None: break;
    }
    if (status) *status = ended;
    return out;
}

ArchiveListing ReadArchiveListing(ArchiveKind kind, ArchiveSource& src, const ArchiveReadWatch& watch) {
    const ArchiveFormat format = FormatOfKind(kind);
    if (format == ArchiveFormat::Host) return ListHostArchive(src, {}, watch);
    ArchiveListing listing;
    ArchiveReadStatus ended = ArchiveReadStatus::Ok;
    listing.members = ReadArchiveMembers(format, src, &ended);
    listing.archiverName = std::string(ArchiverDisplayName(kind));
    // A ZIP file cut short before or inside its central directory would pass for
    // an empty or a smaller archive.
    if (format == ArchiveFormat::Zip && ended != ArchiveReadStatus::Ok) listing.status = ArchiveListStatus::Damaged;
    return listing;
}

}  // namespace wyn
