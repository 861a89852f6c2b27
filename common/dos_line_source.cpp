/*
 * Adapts a DOS file handle to LineSource and keeps track of where the handle stands, so that reads
 * in sequence need no seek. Also opens a named file as an indexed LineFile.
 */
#include "common/dos_line_source.h"

namespace wyn {

SourceSize DosLineSource::Size() {
    // Only a file that can seek has lines to index; pipes and devices are refused here.
    int64_t end = 0;
    if (file_.Seek(0, DosSeek::End, &end) != kDosOk || end < 0 || file_.Seek(0, DosSeek::Begin) != kDosOk) return {};
    pos_ = 0;
    return {end};
}

DosCode DosLineSource::ReadAt(int64_t offset, uint8_t* buf, size_t n, size_t& got) {
    got = 0;
    // A read that starts where the last one ended needs no seek. pos_ is set to -1 before seeking,
    // so a failed seek forces a fresh seek next time.
    if (offset != pos_) {
        pos_ = -1;
        if (const DosCode rc = file_.Seek(offset, DosSeek::Begin); rc != kDosOk) return rc;
        pos_ = offset;
    }
    const DosCode rc = file_.Read(buf, n, got);
    pos_ = rc == kDosOk ? pos_ + static_cast<int64_t>(got) : -1;
    return rc;
}

std::unique_ptr<LineFile> OpenLineFile(const Dos& dos, std::string_view path, const LineFileOptions& options) {
    std::string name = dos.ExpandPath(path);
    DosFile file;
    if (const DosCode rc = dos.Open(path, DosOpenMode::Read, file); rc != kDosOk)
        return LineFile::Failed(std::move(name), DosErrorNumber(rc));
    return LineFile::Open(std::make_unique<DosLineSource>(std::move(file)), std::move(name), options);
}

}  // namespace wyn
