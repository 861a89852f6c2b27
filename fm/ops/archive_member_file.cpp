/*
 * Unpacks one archive member listed in the active panel into a private temporary file for viewing,
 * then serves that file's bytes to a line reader. UnpackPanelMember fills an UnpackedMember and
 * returns an empty string on success, or a message whose "|" marks split its lines.
 * UnpackedLineSource is built from that member afterwards and reopens its temporary file by host
 * path.
 */
#include "fm/ops/archive_member_file.h"

#include "fm/archive/archive_detect.h"
#include "fm/archive/member_data.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"
#include "platform/dos/dos.h"

namespace wyn {

// The checks run in a fixed order, and each one ends the call with its own message: the archive is
// reachable, its type can be unpacked, the member is still listed, a private folder exists, the
// temporary file is created, there is room, and the unpack succeeds.
std::string UnpackPanelMember(OpContext& ctx, const FileEntry& entry, UnpackedMember& out) {
    const Panel& p = ctx.active;
    const std::string archive = p.path + p.rememberedName;
    const std::optional<std::string> host = ctx.dos.HostPath(archive);
    HostFileSource src;
    if (!host || src.Open(*host) != kDosOk) return "Archive file not found.||Name: " + archive;
    if (!CanUnpackMembers(ClassifyArchive(*host, src)))
        return "Members of this archive type|can be viewed once they|are extracted with Copy.";
    const std::vector<std::string> stored = ArchivePanelMembers(ctx.dos, p, {&entry});
    if (stored.empty()) return "\"" + entry.name + "\" is no longer|in the archive.";
    if (!ctx.env) return "No private folder for|temporary files.";
    if (const int rc = out.file.Create(*ctx.env); rc != kDosOk)
        return "Unable to create a temporary|file for viewing.|Error: " + std::to_string(rc);
    if (static_cast<uint64_t>(entry.size) > out.file.FreeSpace())
        return "There is not enough room|to unpack \"" + entry.name + "\"|for viewing.";
    const int rc = UnpackMember(src, stored.front(), out.file.Fd());
    if (rc == kDosBadFormat) return "The archive is damaged:|\"" + entry.name + "\"|cannot be unpacked.";
    if (rc != kDosOk) return "Unable to unpack|\"" + entry.name + "\"|Error: " + std::to_string(rc);
    // For archive DOCS.ZIP, an empty archivePath and entry A.TXT, this gives "DOCS.ZIP:\A.TXT".
    out.shownName = p.rememberedName + ":\\" + p.archivePath + entry.name;
    return {};
}

UnpackedLineSource::UnpackedLineSource(const UnpackedMember& member) : openError_(file_.Open(member.file.HostPath())) {}

int64_t UnpackedLineSource::Size(int* error) {
    if (openError_ != kDosOk) {
        if (error) *error = openError_;
        return -1;
    }
    return static_cast<int64_t>(file_.Size());
}

// A negative offset or a failed read gives kDosReadPastEnd, with got left at 0.
int UnpackedLineSource::ReadAt(int64_t offset, uint8_t* buf, size_t n, size_t& got) {
    got = 0;
    const int64_t r = offset < 0 ? -1 : file_.ReadAt(static_cast<uint64_t>(offset), buf, n);
    if (r < 0) return kDosReadPastEnd;
    got = static_cast<size_t>(r);
    return kDosOk;
}

}  // namespace wyn
