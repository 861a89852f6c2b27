/*
 * Unpacks one archive member so the viewers can read it. UnpackPanelMember fills an UnpackedMember
 * in one of two ways: built-in unpacking writes a private temporary file, and an archiver's result
 * is held as an open handle. It returns an empty string on success or the message to show.
 * UnpackedLineSource is built from the filled member and serves its bytes by offset.
 */
#include "fm/operations/archive_member_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fm/archive/archive_detect.h"
#include "fm/archive/member_data.h"
#include "fm/operations/archive_reading_window.h"
#include "fm/operations/archiver_member_unpack.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"

namespace wyn {

std::string UnpackPanelMember(OpContext& ctx, const FileEntry& entry, UnpackedMember& out) {
    const Panel& p = ctx.active;
    const std::string archive = p.path + p.rememberedName;
    const std::optional<std::string> host = ctx.dos.HostPath(archive);
    HostFileSource src;
    if (!host || src.Open(*host) != kDosOk) return "Archive file not found.||Name: " + archive;
    const ArchiveKind kind = ClassifyArchive(*host, src);
    std::vector<std::string> hostPaths;
    const std::vector<std::string> stored = ArchivePanelMembers(ctx.dos, p, {&entry}, nullptr, nullptr, &hostPaths);
    if (stored.empty()) return "\"" + entry.name + "\" is no longer|in the archive.";
    const std::string shown = p.rememberedName + ":\\" + p.archivePath + entry.name;
    // For these kinds the archiver's result lands in out.unpacked, and shownName is set only when
    // no refusal came back.
    if (!CanUnpackMembers(kind)) {
        // ARJ and ARC: their archiver unpacks it.
        std::string refusal = UnpackWithArchiver(ctx, kind, *host, stored.front(), entry.name,
                                                 static_cast<uint64_t>(entry.size), out.unpacked);
        if (refusal.empty()) out.shownName = shown;
        return refusal;
    }
    if (!ctx.env) return "No private folder for|temporary files.";
    if (const DosCode rc = out.file.Create(*ctx.env); rc != kDosOk)
        return "Unable to create a temporary|file for viewing.|Error: " + std::to_string(DosErrorNumber(rc));
    // The size check runs before anything is written, so a member larger than the temporary file's
    // free room is refused at once.
    if (static_cast<uint64_t>(entry.size) > out.file.FreeSpace())
        return "There is not enough room|to unpack \"" + entry.name + "\"|for viewing.";
    // A long unpacking shows how far it is and stops at Esc.
    ArchiveReadingWindow reading(ctx.ui, p.rememberedName);
    UnpackNote note;
    const DosCode rc = UnpackMember(src, {stored.front(), entry.copy, hostPaths.front()}, out.file.Fd(), reading.Watch(), &note);
    reading.Close();
    // A stop or a link is reported ahead of rc, whatever rc holds.
    if (note.stopped) return "Unpacking \"" + entry.name + "\"|was stopped.";
    if (!note.linkTarget.empty())
        return "\"" + entry.name + "\" is a symbolic link|to \"" + Cp437FromUtf8Lossy(note.linkTarget).substr(0, 40) + "\".";
    if (rc == kDosBadFormat) return "The archive is damaged:|\"" + entry.name + "\"|cannot be unpacked.";
    if (rc == kDosAccessDenied) return "\"" + entry.name + "\" is encrypted|and cannot be unpacked here.";
    if (rc != kDosOk) return "Unable to unpack|\"" + entry.name + "\"|Error: " + std::to_string(DosErrorNumber(rc));
    out.shownName = shown;
    return {};
}

UnpackedLineSource::UnpackedLineSource(const UnpackedMember& member)
    : fd_(member.DataFd() >= 0 ? fcntl(member.DataFd(), F_DUPFD_CLOEXEC, 0) : -1) {
    struct stat st {};
    if (!fd_.Valid()) openError_ = member.DataFd() >= 0 ? DosCodeFromErrno(errno) : kDosInvalidHandle;
    else if (fstat(fd_.Get(), &st) != 0) openError_ = DosCodeFromErrno(errno);
    else size_ = st.st_size;
}

SourceSize UnpackedLineSource::Size() {
    if (openError_ != kDosOk) return {std::nullopt, openError_};
    return {size_};
}

DosCode UnpackedLineSource::ReadAt(int64_t offset, uint8_t* buf, size_t n, size_t& got) {
    got = 0;
    if (offset < 0 || !fd_.Valid()) return kDosReadPastEnd;
    while (got < n) {
        const ssize_t r = pread(fd_.Get(), buf + got, n - got, offset + static_cast<int64_t>(got));
        if (r < 0 && errno == EINTR) continue;
        // A read error after some bytes still succeeds with the partial count in got. One before
        // any byte reports kDosReadPastEnd, as a negative offset does.
        if (r < 0) return got ? kDosOk : kDosReadPastEnd;
        // End of file leaves got short and still succeeds: 100 bytes asked at offset 950 of a
        // 1000-byte file give got 50.
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return kDosOk;
}

}  // namespace wyn
