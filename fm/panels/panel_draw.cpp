#include "fm/panels/panel_draw.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "fm/panels/panel_format.h"
#include "kit/window.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_host_name.h"
#include "platform/video.h"

namespace wyn {

namespace {

constexpr uint8_t kVDouble = 0xBA, kTeeDown = 0xCB, kTeeUp = 0xCA, kHSingle = 0xC4, kVSingle = 0xB3;
constexpr uint8_t kJoinLeft = 0xC7, kJoinRight = 0xB6, kSingleDown = 0xC2, kSingleUp = 0xC1;

std::string Pad(std::string s, size_t width) {
    if (s.size() > width) s.resize(width);
    s.resize(width, ' ');
    return s;
}

std::string CentreIn(const std::string& s, size_t width) {
    if (s.size() >= width) return s.substr(0, width);
    const size_t pad = (width - s.size()) / 2;
    return Pad(std::string(pad, ' ') + s, width);
}

std::string RightIn(const std::string& s, size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// The list column where entry i (1-based) is drawn, and its width.
struct CellPlace {
    int col, row, width;
};
std::optional<CellPlace> CellPlaceOf(const Panel& p, int index) {
    const int v = p.VisibleLines();
    const int k = index - p.topIndex;
    if (k < 0) return std::nullopt;
    if (p.mode == kPanelBrief) {
        if (k >= 2 * v) return std::nullopt;
        return CellPlace{p.left + 1 + (k >= v ? 15 : 0), 4 + (k % v), 14};
    }
    if (k >= v) return std::nullopt;
    return CellPlace{p.left + 2, 4 + k, 28};
}

uint8_t EntryAttr(const PanelScreen& s, const FileEntry& e) {
    if (e.IsDirectory()) return s.colours.Attr(Colour::DisplayedDirectories);
    return e.selected ? s.colours.Attr(Colour::SelectedFiles) : s.colours.Attr(Colour::DirectoryText);
}

// The top border above the panel is drawn again first, so a shorter title
// (Info and QuickView pad to 20) leaves nothing of a longer one behind.
void DrawTitleText(PanelScreen& s, const Panel& p, const std::string& title) {
    const uint8_t a = s.colours.Attr(Colour::DirectoryWindow);
    s.video.Fill(p.left + 1, 1, p.left + p.width - 2, 1, 0xCD, a);
    s.video.WriteText(p.left + 2, 1, title, a);
}

void DrawTitle(PanelScreen& s, const Panel& p, bool active) {
    const int pad = p.IsListMode() ? p.width - 3 : 20;
    DrawTitleText(s, p, PanelTitle(p.mode, active, pad));
}
void DrawTitle(PanelScreen& s, const Panel& p) { DrawTitle(s, p, p.active); }

// Names longer than a DOS name (archive members) show their first 12 characters.
std::string ShownName(const FileEntry& e) { return e.name.substr(0, 12); }

std::string Count(int64_t n) {
    std::string s = FormatSize11(n);
    return s.substr(s.find_first_not_of(' ') == std::string::npos ? 0 : s.find_first_not_of(' '));
}

// The real name of a list panel's current entry when its DOS name is an alias
// (an archive member's stored name); "" for every other entry and "..". The
// entry carries the host name it was listed under: the cursor moving over a
// large directory never asks the DOS layer to find a name again.
std::string CurrentHostName(const Panel& p) {
    const FileEntry* e = p.Current();
    if (e && p.mode == kPanelArchive) return e->hostName.value_or("");
    if (!e || e->name == "..") return {};
    // The list shows host names: the row gives the one the column may have cut.
    if (p.longNames) return e->HostName();
    if (!e->hostName) return {};
    // The panel shows letters in its own case: only another name is news.
    return HostNameDiffers(e->name, *e->hostName) ? *e->hostName : std::string();
}

// A host name in its own characters (the cells carry them beside their CP437
// look), cut with "»" where its width ends. An ASCII name, most of them, is its
// own CP437 bytes: written as they are, without decoding it cell by cell, since a
// key that scrolls a list writes a name on every row.
void WriteNameCells(VideoModel& video, int col, int row, const std::string& host, size_t width, uint8_t attr) {
    if (std::all_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string shown = FitWithMark(host, width);
        shown.resize(width, ' ');
        return video.WriteText(col, row, shown, attr);
    }
    WriteCellsFitted(video, col, row, DecodeCells(host, TextEncoding::Utf8), width, attr);
}

void WriteHostName(PanelScreen& s, int col, int row, const std::string& host, uint8_t attr) {
    WriteNameCells(s.video, col, row, host, 28, attr);
}

// Row 2 of the Info panel, empty in its layout, names the other panel's current
// entry when the list shows it under an alias.
void DrawInfoHostName(PanelScreen& s, const Panel& p, const Panel& other) {
    const uint8_t text = s.colours.Attr(Colour::DirectoryText);
    const std::string host = other.IsListMode() ? CurrentHostName(other) : std::string();
    if (host.empty()) s.video.WriteText(p.left + 2, 2, std::string(28, ' '), text);
    else WriteHostName(s, p.left + 2, 2, host, text);
}

void ClearInner(PanelScreen& s, const Panel& p) {
    s.video.Fill(p.left + 1, 2, p.left + p.width - 2, p.height - 1, ' ', s.colours.Attr(Colour::DirectoryText));
}

void DrawPathLine(PanelScreen& s, const Panel& p) {
    std::string text = p.path + s.config.IncludeMask;
    if (p.mode == kPanelArchive) {
        std::string name = p.rememberedName;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        text = name + ":\\" + p.archivePath + s.config.IncludeMask;
    }
    const uint8_t attr = s.colours.Attr(Colour::DirectoryText);
    // The mode's host path in cells, cut after its drive with "…".
    if (p.longNames && p.mode != kPanelArchive && !p.shownPath.empty() && p.shownPathOf == p.path) {
        const std::string shown = p.shownPath + s.config.IncludeMask;
        std::string line = " " + FitPathCells(shown, p.truncated ? 26 : 28);
        if (p.truncated) line += " +";
        return WriteTextCells(s.video, p.left + 1, 2, line, true, 29, attr);
    }
    std::string line = " " + ShortenPath(text, 28);
    if (p.truncated) line = " " + ShortenPath(text, 26) + " +";  // the directory holds more than a panel lists
    s.video.WriteText(p.left + 1, 2, Pad(line, 29), attr);
}

// What an empty list says: nothing there, or why the directory could not be read.
std::string EmptyListText(DosCode readError) {
    switch (readError) {
        case kDosOk: return "No files found.";
        case kDosAccessDenied: return "Access denied: DOS error 5.";
        case kDosPathNotFound: return "Path not found: DOS error 3.";
        default: return "Cannot read: DOS error " + std::to_string(DosErrorNumber(readError)) + ".";
    }
}

// Widths of the name in the list columns when it is the host name (the Long names
// mode): up to the next column of the line, a blank before it.
constexpr size_t kFullFileNameCells = 14, kFullDirectoryNameCells = 16;
constexpr size_t kBriefFileNameCells = 12, kBriefDirectoryNameCells = 13;

// The host name of an entry in its own characters (UTF-8 through the cells'
// Unicode, a wide character in two cells), cut with "»" where its column ends.
void WriteListedHostName(PanelScreen& s, int col, int row, const FileEntry& e, size_t width, uint8_t attr) {
    WriteNameCells(s.video, col, row, e.HostName(), width, attr);
}

void DrawFileList(PanelScreen& s, const Panel& p) {
    const uint8_t text = s.colours.Attr(Colour::DirectoryText);
    const int v = p.VisibleLines();
    if (p.entries.empty()) {
        s.video.Fill(p.left + 1, 4, p.left + p.width - 2, 3 + v, ' ', text);
        s.video.WriteText(p.left + 1, 4, CentreIn(EmptyListText(p.readError), static_cast<size_t>(p.width - 2)), text);
        return;
    }
    const int columns = p.mode == kPanelBrief ? 2 : 1;
    // The cell right of the second Brief column belongs to neither column.
    if (p.mode == kPanelBrief) s.video.Fill(p.left + 30, 4, p.left + 30, 3 + v, ' ', text);
    for (int c = 0; c < columns; ++c) {
        for (int k = 0; k < v; ++k) {
            const int i = p.topIndex + c * v + k;
            const int row = 4 + k;
            if (p.mode == kPanelBrief) {
                const int col = p.left + 1 + c * 15;
                if (i < 1 || i > p.Count()) {
                    s.video.WriteText(col, row, std::string(14, ' '), text);
                    continue;
                }
                const FileEntry& e = p.entries[static_cast<size_t>(i - 1)];
                const std::string name = p.longNames ? std::string() : ShownName(e);
                std::string cell = e.IsDirectory() ? " " + Pad(name, 13)
                                                   : std::string(1, e.selected ? '\xAF' : ' ') + Pad(name, 12) +
                                                         (e.selected ? '\xAE' : ' ');
                s.video.WriteText(col, row, cell, EntryAttr(s, e));
                if (p.longNames)
                    WriteListedHostName(s, col + 1, row, e,
                                        e.IsDirectory() ? kBriefDirectoryNameCells : kBriefFileNameCells, EntryAttr(s, e));
                continue;
            }
            if (i < 1 || i > p.Count()) {
                s.video.WriteText(p.left + 1, row, std::string(30, ' '), text);
                continue;
            }
            const FileEntry& e = p.entries[static_cast<size_t>(i - 1)];
            const std::string name = p.longNames ? std::string() : ShownName(e);
            std::string line;
            if (e.IsDirectory()) {
                line = "  " + Pad(name, 13) + RightIn("Directory", 13) + "  ";
            } else {
                line = std::string(" ") + (e.selected ? '\xAF' : ' ') + Pad(name, 13) +
                       RightIn(FormatSize11(e.size), 13) + (e.selected ? '\xAE' : ' ') + " ";
            }
            s.video.WriteText(p.left + 1, row, line, EntryAttr(s, e));
            if (p.longNames)
                WriteListedHostName(s, p.left + 3, row, e, e.IsDirectory() ? kFullDirectoryNameCells : kFullFileNameCells,
                                    EntryAttr(s, e));
        }
    }
}

void DrawInfoPanel(PanelScreen& s, const Panel& p, const Panel& other) {
    ClearInner(s, p);
    const uint8_t text = s.colours.Attr(Colour::DirectoryText);
    const char drive = other.path.empty() ? 'C' : other.path[0];
    int64_t total = 0, free = 0;
    s.content.DriveSpace(drive, total, free);
    auto put = [&](int row, const std::string& label, const std::string& value) {
        s.video.WriteText(p.left + 2, row, label + RightIn(value, 15), text);
    };
    DrawInfoHostName(s, p, other);
    put(3, " Drive Size: ", FormatK(total));
    put(4, " Free Space: ", FormatK(free));
    if (other.IsListMode()) {
        // The panel keeps its totals as its list and selection change: a key in a
        // large directory redraws this panel without adding them up again.
        put(5, "Total Files: ", Count(other.Count()));
        put(6, "   Totaling: ", FormatK(other.totalBytes));
        put(7, "   Selected: ", Count(other.selectedCount));
        put(8, "   Totaling: ", FormatK(other.selectedBytes));
        put(9, "   Free RAM: ", FormatK(s.content.FreeMemory()));
    }
    const int b = p.height;
    if (b < 15) return;
    const uint8_t frame = s.colours.Attr(Colour::DirectoryWindow);
    s.video.Put(p.left, 10, kJoinLeft, frame);
    s.video.Fill(p.left + 1, 10, p.left + p.width - 2, 10, kHSingle, frame);
    s.video.Put(p.left + p.width - 1, 10, kJoinRight, frame);
    const int rows = b - 11;
    // A dirinfo text is read in a moment; only a huge or damaged one gives way to a key.
    const auto start = std::chrono::steady_clock::now();
    auto lines = s.content.DirInfoLines(other.path, rows, [&] {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(200) && s.keyWaiting &&
               s.keyWaiting();
    });
    if (!lines) {
        s.video.WriteText(p.left + 1, 12, CentreIn("No \"dirinfo\" file found.", static_cast<size_t>(p.width - 2)), text);
        return;
    }
    for (int k = 0; k < rows; ++k) {
        const std::string& l = k < static_cast<int>(lines->size()) ? (*lines)[static_cast<size_t>(k)] : std::string();
        s.video.WriteText(p.left + 1, 11 + k, Pad(l, static_cast<size_t>(p.width - 2)), text);
    }
}

void CentredPair(PanelScreen& s, const Panel& p, const char* a, const char* b) {
    const uint8_t text = s.colours.Attr(Colour::DirectoryText);
    const int mid = (p.height + 1) / 2;
    s.video.WriteText(p.left + 1, mid - 1, CentreIn(a, static_cast<size_t>(p.width - 2)), text);
    s.video.WriteText(p.left + 1, mid, CentreIn(b, static_cast<size_t>(p.width - 2)), text);
}

void DrawQuickView(PanelScreen& s, const Panel& p, const Panel& other) {
    ClearInner(s, p);
    if (!other.ListsFiles())
        return CentredPair(s, p, "A file panel must be", "active to QuickView files.");
    if ((s.keyWaiting && s.keyWaiting()) || !other.Current()) return;
    const FileEntry& e = *other.Current();
    if (e.IsDirectory()) return CentredPair(s, p, "Directories may", "not be QuickViewed.");
    const std::string file = other.path + e.name;
    const int rows = p.height - 2;
    const uint8_t text = s.colours.Attr(Colour::DirectoryText);
    auto stop = [&] { return s.keyWaiting && s.keyWaiting(); };
    if (auto zip = s.content.ZipLines(file, rows, stop)) {
        if (zip->size() == 2 && (*zip)[0].rfind("File Name", 0) != 0)
            return CentredPair(s, p, (*zip)[0].c_str(), (*zip)[1].c_str());
        for (int k = 0; k < rows && k < static_cast<int>(zip->size()); ++k)
            s.video.WriteText(p.left + 1, 2 + k, Pad((*zip)[static_cast<size_t>(k)], 29), text);
        return;
    }
    const std::vector<std::string> lines = s.content.TextLines(file, rows, stop);
    // Judged by the lines shown, as the viewer judges a file by its start.
    const TextEncoding enc = DetectEncoding(lines);
    for (int k = 0; k < rows && k < static_cast<int>(lines.size()); ++k)
        WriteQuickViewLine(s.video, p.left + 1, 2 + k, lines[static_cast<size_t>(k)], enc, text);
}

}  // namespace

std::string QuickViewLine(const std::string& raw) {
    return Pad(FitWithMark(ExpandTabsIn(raw, 8, TextEncoding::Cp437, SIZE_MAX), 29), 29);
}

void WriteQuickViewLine(VideoModel& v, int col, int row, const std::string& raw, TextEncoding enc, uint8_t attr) {
    if (enc == TextEncoding::Cp437) return v.WriteText(col, row, QuickViewLine(raw), attr);
    constexpr size_t kWidth = 29;
    WriteCellsFitted(v, col, row, DecodeCells(ExpandTabsIn(raw, 8, enc, SIZE_MAX), enc), kWidth, attr);
}

void DrawPanelFrame(PanelScreen& s, const Panel& left, const Panel& right, int bottom) {
    const uint8_t a = s.colours.Attr(Colour::DirectoryWindow);
    for (int col : {32, 63}) {
        s.video.Put(col, 1, kTeeDown, a);
        s.video.Fill(col, 2, col, bottom - 1, kVDouble, a);
        s.video.Put(col, bottom, kTeeUp, a);
    }
    for (const Panel* p : {&left, &right}) {
        if (!p->IsListMode()) continue;
        for (int row : {3, bottom - 3}) {
            // Column 32 is the left panel's right border: only that panel's lines join it.
            if (p->isLeft) s.video.Put(p->left, row, kJoinLeft, a);
            s.video.Fill(p->left + 1, row, p->left + p->width - 2, row, kHSingle, a);
            s.video.Put(p->left + p->width - 1, row, kJoinRight, a);
        }
        if (p->mode == kPanelBrief) {
            const int col = p->left + 15;
            s.video.Put(col, 3, kSingleDown, a);
            s.video.Fill(col, 4, col, bottom - 4, kVSingle, a);
            s.video.Put(col, bottom - 3, kSingleUp, a);
        }
    }
}

void DrawPanel(PanelScreen& s, const Panel& p, const Panel& other) {
    DrawTitle(s, p);
    switch (p.mode) {
        case kPanelFiles:
        case kPanelBrief:
        case kPanelArchive:
            DrawPathLine(s, p);
            DrawFileList(s, p);
            DrawInfoLines(s, p);
            break;
        case kPanelInfo: DrawInfoPanel(s, p, other); break;
        case kPanelQuickView: DrawQuickView(s, p, other); break;
        default: break;
    }
}

void DrawInfoLines(PanelScreen& s, const Panel& p) {
    if (!p.IsListMode()) return;
    const uint8_t text = s.colours.Attr(Colour::DirectoryText);
    const int b = p.height;
    const FileEntry* e = p.Current();
    if (!e) {
        s.video.WriteText(p.left + 2, b - 2, std::string(28, ' '), text);
        s.video.WriteText(p.left + 2, b - 1, std::string(28, ' '), text);
        return;
    }
    // No DOS date is 0 (its month would be 0): an entry without a time shows none.
    const uint16_t date = static_cast<uint16_t>(e->time >> 16);
    const std::string when = date == 0 ? std::string(22, ' ')
                                       : FormatEntryDate(date) + FormatEntryTime(static_cast<uint16_t>(e->time & 0xFFFF));
    const std::string line = when + " " + FormatAttributes(e->attr);
    s.video.WriteText(p.left + 2, b - 2, Pad(line, 28), text);
    // Without a description of its own, an entry listed under an alias shows its real name there.
    const std::string description = e->description.value_or("");
    const std::string host = description.empty() ? CurrentHostName(p) : std::string();
    if (!host.empty()) WriteHostName(s, p.left + 2, b - 1, host, text);
    else s.video.WriteText(p.left + 2, b - 1, Pad(FitWithMark(description, 28), 28), text);
}

void ShowCursorLine(PanelScreen& s, Panel& p, const Panel* quickViewPanel, const Panel* quickViewOther) {
    DrawTitle(s, p);
    if (!p.IsListMode() || !p.Current()) return;
    const auto place = CellPlaceOf(p, p.cursor);
    if (place) {
        const uint8_t a = p.active ? s.colours.Attr(Colour::DirectoryHilight) : s.colours.Attr(Colour::DirectoryEmphasis);
        s.video.FillAttr(place->col, place->row, place->col + place->width - 1, place->row, a);
    }
    if (p.active) DrawInfoLines(s, p);
    if (quickViewPanel && quickViewOther && quickViewPanel->mode == kPanelQuickView && !(s.keyWaiting && s.keyWaiting()))
        DrawPanel(s, *quickViewPanel, *quickViewOther);
    if (quickViewPanel && quickViewOther && quickViewPanel->mode == kPanelInfo)
        DrawInfoHostName(s, *quickViewPanel, *quickViewOther);
}

void EmphasiseCursorLine(PanelScreen& s, const Panel& p) {
    if (!p.IsListMode() || !p.Current()) return;
    if (const auto place = CellPlaceOf(p, p.cursor))
        s.video.FillAttr(place->col, place->row, place->col + place->width - 1, place->row,
                         s.colours.Attr(Colour::DirectoryEmphasis));
}

void HideCursorLine(PanelScreen& s, const Panel& p) {
    if (p.mode == kPanelArchive) {
        std::string t = "\xB5 Archive - " + p.rememberedName + " \xC6";
        if (t.size() > static_cast<size_t>(p.width - 3)) t = t.substr(0, static_cast<size_t>(p.width - 4)) + "\xC6";
        t.resize(static_cast<size_t>(p.width - 3), '\xCD');
        DrawTitleText(s, p, t);
    } else {
        DrawTitle(s, p, false);  // not a copy of the panel: that would copy its whole list at every key
    }
    if (!p.IsListMode() || !p.Current()) return;
    if (const auto place = CellPlaceOf(p, p.cursor))
        s.video.FillAttr(place->col, place->row, place->col + place->width - 1, place->row, EntryAttr(s, *p.Current()));
}

void SetPanelGeometry(Panel& a, Panel& b, int bottom) {
    for (Panel* p : {&a, &b}) {
        p->left = p->isLeft ? 1 : 32;
        p->width = 32;
        p->top = 1;
        p->height = bottom;
        PanelPosition pos = p->Position();
        ClampPosition(pos, p->VisibleLines(), p->mode == kPanelBrief);
        if (p->IsListMode()) p->SetPosition(pos);
    }
}

void DrawPanelWindow(PanelScreen& s, Panel& active, Panel& other, int bottom, uint8_t variant) {
    const uint8_t a = s.colours.Attr(Colour::DirectoryWindow);
    s.video.Fill(1, 1, VideoModel::kCols, bottom, ' ', a);
    DrawFrame(s.video, 1, 1, VideoModel::kCols, bottom, FrameKind::Double, a);
    const Panel& left = active.isLeft ? active : other;
    const Panel& right = active.isLeft ? other : active;
    DrawPanelFrame(s, left, right, bottom);
    DrawPanel(s, other, active);
    DrawPanel(s, active, other);
    ShowCursorLine(s, other, nullptr, nullptr);
    ShowCursorLine(s, active, nullptr, nullptr);
    DrawFunctionKeyBar(s, bottom, variant);
}

void DrawFunctionKeyBar(PanelScreen& s, int bottom, uint8_t variant) {
    s.video.Fill(64, 2, 79, bottom - 1, ' ', s.colours.Attr(Colour::DirectoryWindow));
    s.dialogs.ClearTrackedButtons();
    static constexpr uint8_t kBase[5] = {0, 187, 222, 232, 212};
    static constexpr int kShiftIndex[5] = {0, kKeyAlone, kKeyWithCtrl, kKeyWithAlt, kKeyWithShift};
    const uint8_t base = kBase[variant >= 1 && variant <= 4 ? variant : 1];
    auto f1Label = [&]() -> std::string {
        if (variant == kBarCtrl) return "Index";
        if (variant == kBarAlt) return "Prev";
        return "Help";
    };
    auto label = [&](int n) -> std::string {
        if (n == 1) return f1Label();
        if (n == 10) return "Menu";
        const FunctionKeyEntry* e = s.config.FunctionKey(n, kShiftIndex[variant >= 1 && variant <= 4 ? variant : 1]);
        return e ? e->label : std::string();
    };
    int row = bottom - 2;
    if (bottom - 1 > 17) {
        const int first = bottom - 1 >= 20 ? 1 : 2;
        const int last = bottom - 1 > 21 ? 10 : 9;
        for (int n = last; n >= first; --n) {
            const std::string l = label(n);
            if (n != 1 && n != 10 && l.empty()) continue;
            const uint8_t code = static_cast<uint8_t>(base + n - 1);
            s.dialogs.DrawButton(66, row, 12, Pad(" F" + std::to_string(n) + " " + l, 12), "F" + std::to_string(n), code);
            row -= 2;
        }
        return;
    }
    s.dialogs.DrawButton(66, row, 12, Pad(" F10 Menu", 12), "F10", 196);
    s.dialogs.DrawButton(66, row - 2, 12, Pad(" F1 " + f1Label(), 12), "F1", base);
}

}  // namespace wyn
