/*
 * Supplies the panel's information and quick-view content from the DOS layer: drive space, free
 * host memory, the lines of a directory's DIRINFO file, a ZIP archive's name-and-ratio listing,
 * and the first lines of a text file. DosPanelContent is the PanelContent that MakeDosPanelContent
 * creates. It keeps references to the Dos and Host it was given, so both must outlive it. Every
 * listing stops at maxLines; the ZIP and text readers also stop as soon as stop returns true.
 */
#include "fm/fm_panel_content.h"

#include <cstdio>

#include "common/dos_line_source.h"
#include "common/line_file.h"
#include "fm/archive/archive_detect.h"
#include "fm/archive/archive_kind.h"
#include "fm/archive/archive_source.h"
#include "fm/archive/zip_cursor.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/host_memory.h"

namespace wyn {

namespace {

class DosPanelContent final : public PanelContent {
public:
    DosPanelContent(const Dos& dos, Host& host) : dos_(dos), host_(host) {}

    bool DriveSpace(char drive, int64_t& total, int64_t& free) override {
        DosDiskSpace space;
        if (dos_.DiskSpace(drive, space) != kDosOk) return false;
        total = static_cast<int64_t>(space.totalBytes);
        free = static_cast<int64_t>(space.freeBytes);
        return true;
    }

    int64_t FreeMemory() override { return static_cast<int64_t>(HostAvailableMemory()); }

    // Returns nullopt when no DIRINFO entry is found. A file that is found but cannot be opened
    // gives an empty list instead, so callers can tell the two cases apart.
    std::optional<std::vector<std::string>> DirInfoLines(const std::string& dir, int maxLines) override {
        DosFindState find;
        if (dos_.FindFirst(dir + "DIRINFO", 0x27, find) != kDosOk) return std::nullopt;
        DosDirEntry e;
        if (dos_.FindNext(find, e) != kDosOk) return std::nullopt;
        std::vector<std::string> lines;
        std::unique_ptr<LineFile> f = OpenLineFile(dos_, dir + e.name);
        if (!f || f->Error() != kLineOk) return lines;
        while (static_cast<int>(lines.size()) < maxLines && f->ReadLine() == kLineOk) lines.push_back(f->CurrentLine());
        return lines;
    }

    std::optional<std::vector<std::string>> ZipLines(const std::string& file, int maxLines,
                                                     const std::function<bool()>& stop) override {
        const std::optional<std::string> host = dos_.HostPath(file);
        if (!host) return std::nullopt;
        HostFileSource src;
        if (src.Open(*host) != kDosOk) return std::nullopt;
        if (DetectArchive(file, src) != kArchiveZip) return std::nullopt;
        ZipCursor cursor(src);
        // Without a central directory the result is a two-line message rather than nullopt, so the
        // panel still shows something for a file detected as ZIP.
        if (FindZipCentralDirectory(cursor) == 0)
            return std::vector<std::string>{"Unable to find", "central ZIP directory."};
        std::vector<std::string> lines = {"File Name      Ratio", "------------   ------"};
        ZipCentralHeader h;
        while (static_cast<int>(lines.size()) < maxLines && !(stop && stop()) && ReadZipCentralHeader(cursor, h)) {
            std::string name = ZipCentralName(h);
            for (char& c : name)
                if (c == '/') c = '\\';
            // Only the last path component is listed, after every '/' has become '\'.
            if (const size_t slash = name.rfind('\\'); slash != std::string::npos) name = name.substr(slash + 1);
            const double u = h.fixed.uncompressedSize, c = h.fixed.compressedSize;
            // The ratio is the percentage saved: 1000 bytes stored as 250 give 75.00%. An entry
            // with no uncompressed bytes shows 0 instead of dividing by zero.
            const double ratio = u == 0 ? 0.0 : 100.0 - 100.0 * c / u;
            char buf[64];
            // %-12.12s pads or cuts the name to exactly 12 columns so that it lines up under the
            // header.
            std::snprintf(buf, sizeof buf, "%-12.12s %8.2f%%", name.c_str(), ratio);
            lines.push_back(buf);
        }
        return lines;
    }

    std::vector<std::string> TextLines(const std::string& file, int maxLines, const std::function<bool()>& stop) override {
        std::vector<std::string> lines;
        DosFile f;
        if (dos_.Open(file, DosOpenMode::Read, f) != kDosOk) return lines;
        // Only the start of the file is ever shown: read just enough of it.
        std::string cur;
        char buf[8192];
        // Lines end at CR, LF or CR LF. lastCr carries over between reads, so a CR LF split across
        // two buffers still counts as one line end.
        bool lastCr = false;
        while (static_cast<int>(lines.size()) < maxLines && !(stop && stop())) {
            size_t got = 0;
            if (f.Read(buf, sizeof buf, got) != kDosOk || got == 0) break;
            for (size_t i = 0; i < got && static_cast<int>(lines.size()) < maxLines; ++i) {
                const char c = buf[i];
                if (c == '\n' && lastCr) {
                    lastCr = false;
                    continue;
                }
                lastCr = c == '\r';
                if (c == '\r' || c == '\n') {
                    lines.push_back(std::move(cur));
                    cur.clear();
                } else if (cur.size() < 255) {
                    cur.push_back(c);
                }
            }
            // A short read means end of file, so no further read is attempted.
            if (got < sizeof buf) break;
        }
        // A last line without an ending is kept only when it holds text.
        if (!cur.empty() && static_cast<int>(lines.size()) < maxLines) lines.push_back(std::move(cur));
        return lines;
    }

private:
    const Dos& dos_;
    Host& host_;
};

}  // namespace

std::unique_ptr<PanelContent> MakeDosPanelContent(const Dos& dos, Host& host) {
    return std::make_unique<DosPanelContent>(dos, host);
}

}  // namespace wyn
