#include "fm/panels/panel_content.h"

#include <algorithm>
#include <cstdio>

#include "common/line_file.h"
#include "common/text_lines.h"
#include "fm/archive/archive_detect.h"
#include "fm/archive/zip_directory.h"
#include "kit/text_cells.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_host_name.h"

namespace wyn {

namespace {
// The panel shows a few dozen lines: a text whose first ones are not found within a
// megabyte is damaged, and what was read of it is enough (it is read at every redraw).
constexpr size_t kDirInfoReads = (1u << 20) / kTextLinesReadSize;
}  // namespace

bool DosPanelContent::DriveSpace(char drive, int64_t& total, int64_t& free) {
    DosDiskSpace ds;
    total = free = 0;
    if (dos_.DiskSpace(drive, ds) != kDosOk) return false;
    total = static_cast<int64_t>(ds.totalBytes);
    free = static_cast<int64_t>(ds.freeBytes);
    return true;
}

std::vector<std::string> ReadFirstLines(const Dos& dos, const std::string& path, int maxLines,
                                        const std::function<bool()>& stop, size_t maxLine) {
    std::vector<std::string> lines;
    if (maxLines <= 0) return lines;
    // What was read before a failure or a key is shown.
    IgnoreError(ReadTextLines(dos, path, CtrlZ::MarkAtEnd, [&](std::string_view line) {
        lines.emplace_back(line);
        return static_cast<int>(lines.size()) < maxLines;
    }, stop, maxLine));
    return lines;
}

std::string ZipRatioLine(const std::string& name, uint32_t compressed, uint32_t uncompressed) {
    const double saving = uncompressed == 0 ? 0.0 : 100.0 - 100.0 * compressed / uncompressed;
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%8.2f", saving);
    std::string n = name.substr(0, 12);
    n.resize(12, ' ');
    return n + ratio + "%";
}

std::optional<std::vector<std::string>> DosPanelContent::DirInfoLines(const std::string& dir, int maxLines,
                                                                     const std::function<bool()>& stop) {
    DosDirEntry e;
    if (dos_.GetEntry(dir + "DIRINFO", e) != kDosOk || (e.attr & (kAttrDirectory | kAttrVolume))) return std::nullopt;
    size_t reads = 0;
    return ReadFirstLines(dos_, dir + "DIRINFO", maxLines, [&] { return ++reads > kDirInfoReads || (stop && stop()); });
}

namespace {

// The QuickView lines of a ZIP file, reading no more of its directory than they show.
std::optional<std::vector<std::string>> ReadZipLines(const std::string& host, int maxLines,
                                                     const std::function<bool()>& stop, bool& stopped) {
    HostFileSource src;
    if (src.Open(host) != kDosOk) return std::nullopt;
    const ArchiveKind kind = ClassifyArchive(host, src);
    if (FormatOfKind(kind) != ArchiveFormat::Zip) return std::nullopt;
    std::vector<std::string> lines = {"File Name      Ratio", "------------   ------"};
    const size_t shown = maxLines > 2 ? static_cast<size_t>(maxLines) - lines.size() : 0;
    const ZipDirectory dir = ReadZipDirectory(src, shown);
    if (dir.status == ArchiveReadStatus::IoError)
        return std::vector<std::string>{"An error ocurred while", "opening the ZIP file."};
    if (dir.entries.empty() && dir.status != ArchiveReadStatus::Ok)
        return std::vector<std::string>{"Unable to find", "central ZIP directory."};
    for (const ZipEntry& z : dir.entries) {
        if (static_cast<int>(lines.size()) >= maxLines) break;
        if (stop && stop()) {
            stopped = true;
            break;
        }
        std::string name = z.name;
        for (char& c : name)
            if (c == '/') c = '\\';
        lines.push_back(ZipRatioLine(name, z.compressedSize, z.uncompressedSize));
    }
    return lines;
}

}  // namespace

std::optional<std::vector<std::string>> DosPanelContent::ZipLines(const std::string& file, int maxLines,
                                                                  const std::function<bool()>& stop) {
    const std::optional<std::string> host = dos_.HostPath(file);
    if (!host) return std::nullopt;
    const std::optional<HostFileVersion> version = HostFileVersionOf(*host);
    if (!version) return std::nullopt;
    for (auto it = zipsSeen_.begin(); it != zipsSeen_.end(); ++it) {
        if (it->host != *host || it->version != *version || it->maxLines < maxLines) continue;
        std::optional<std::vector<std::string>> lines = it->lines;
        if (lines && lines->size() > static_cast<size_t>(std::max(maxLines, 2))) lines->resize(static_cast<size_t>(std::max(maxLines, 2)));
        std::rotate(it, it + 1, zipsSeen_.end());  // now the most recent
        return lines;
    }
    bool stopped = false;
    std::optional<std::vector<std::string>> lines = ReadZipLines(*host, maxLines, stop, stopped);
    if (stopped || version->recent) return lines;  // cut short by a key, or the version may not tell
    if (zipsSeen_.size() == kZipsKept) zipsSeen_.erase(zipsSeen_.begin());
    zipsSeen_.push_back(ZipSeen{*host, *version, maxLines, lines});
    return lines;
}

std::vector<std::string> DosPanelContent::TextLines(const std::string& file, int maxLines,
                                                    const std::function<bool()>& stop) {
    // As many bytes as the viewer keeps, so a UTF-8 line is never cut inside the
    // columns shown, and never inside a character.
    std::vector<std::string> lines = ReadFirstLines(dos_, file, maxLines, stop, LineFile::kShownLineBytes);
    for (std::string& l : lines)
        if (l.size() >= LineFile::kShownLineBytes) l.resize(WithoutCutSequence(l).size());
    return lines;
}

}  // namespace wyn
