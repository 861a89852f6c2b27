/*
 * Lists an archive's members for the View command and lets the user browse them. ViewArchive first
 * paints the title, the column header and a "Scanning file" status, so the screen is filled while
 * the archive is read. It then builds an ArchiveViewer, whose constructor expands the DOS path,
 * maps it to a host path, classifies the file and has BuildList format one line per member. The
 * ListBrowser base pages through those lines via GetLine, DrawStatus and the other overrides.
 * ViewArchive reports a failed or refused listing, or runs HandleKey until Esc, redrawing the
 * header whenever the first shown column changes.
 */
#include "fm/view/archive_viewer.h"

#include <algorithm>
#include <cstdio>

#include "fm/archive/archive_detect.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/padded_text.h"

namespace wyn {

namespace {

constexpr size_t kMaxStoredName = 127;
// How long a listing reads before it shows its progress and looks for Esc.
constexpr uint64_t kQuietReadMs = 250;

// Strips the blanks at both ends; an answer of blanks only becomes the empty string.
std::string TrimmedAnswer(std::string_view s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// "verylongname.text" -> "verylong.tex": the base name keeps 8 characters, the extension 3.
std::string ShortName(std::string_view name) {
    // With no dot, substr(0, npos) keeps the whole name and the extension stays empty, so no dot
    // is added: "readme" gives "readme". A name ending in "." also loses the dot.
    const size_t dot = name.rfind('.');
    std::string base(name.substr(0, dot));
    std::string ext = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
    base.resize(std::min<size_t>(base.size(), 8));
    ext.resize(std::min<size_t>(ext.size(), 3));
    return ext.empty() ? base : base + "." + ext;
}

// The member's directory as the path column shows it: no drive, one "\" at its end.
std::string PathColumn(std::string_view dir) {
    // "C:\A\B\\" loses the drive and the extra backslashes, giving "\A\B\"; a bare "C:" becomes
    // empty; a lone "\" is kept as it is.
    if (dir.size() >= 2 && dir[1] == ':') dir.remove_prefix(2);
    while (dir.size() > 1 && dir.back() == '\\') dir.remove_suffix(1);
    if (dir.empty()) return {};
    if (dir == "\\") return "\\";
    return std::string(dir) + "\\";
}

}  // namespace

std::string CompressionFactor(int64_t uncompressed, int64_t compressed) {
    // Example: 1000 bytes stored as 250 gives 100 - 25 = "75.00". A member stored larger than it
    // is gives a negative factor: 100 and 150 give "-50.00".
    if (uncompressed <= 0 || compressed <= 0) return "0.00";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f",
                  100.0 - 100.0 * static_cast<double>(compressed) / static_cast<double>(uncompressed));
    return buf;
}

std::string AverageText(int64_t uncompressed, int64_t compressed) {
    if (uncompressed <= 0 || compressed <= 0) return " 0.00%";
    const std::string n = CompressionFactor(uncompressed, compressed);
    // "75.00" is exactly 5 characters and is used as it is; "5.00" becomes " 5.00"; "-50.00" is
    // cut to "-50.0".
    return (n.size() > 5 ? n.substr(0, 5) : RightAligned(n, 5)) + "%";
}

std::string ArchiveListingLine(const ArchiveMember& member, bool lzhLayout) {
    std::string name = member.DosPath();
    // The name is capped at kMaxStoredName bytes before the directory test, so the trailing "\" of
    // a directory longer than the cap is cut off and the member is then shown as a file.
    if (name.size() > kMaxStoredName) name.resize(kMaxStoredName);
    bool directory = false;
    if (!name.empty() && name.back() == '\\') {
        directory = true;
        name.pop_back();
    }
    std::string shown = ShortName(NameOf(name));
    if (directory) shown += "\\";
    const std::string dir(DirOf(name));

    // The fixed columns take 12 + 11 + 11 + 8 + 2 = 44 characters; the method then takes 8 more
    // for LZH (path from column 53) or 9 otherwise.
    std::string line = Padded(shown, 12);
    line += RightAligned(std::to_string(member.size), 11);
    line += RightAligned(std::to_string(member.compressedSize), 11);
    line += RightAligned(CompressionFactor(member.size, member.compressedSize), 8);
    line += "% ";
    if (lzhLayout) line += Padded(member.method, 5) + "   ";
    else line += Padded(member.method, 8) + " ";
    return line + PathColumn(dir);
}

ArchiveViewer::ArchiveViewer(ViewerContext& ctx, const Dos& dos, std::string_view path)
    : ListBrowser(ctx, 1, kFirstListRow, 80, ctx.input.host().console.Video().Rows() - 1), dos_(dos) {
    // The path is cut to 127 characters. When there is no host path, or the host file does not
    // open, kind_ stays kNotArchive and no list is built; ViewArchive reports that case.
    path_ = dos.ExpandPath(path).substr(0, 127);
    if (const std::optional<std::string> host = dos.HostPath(path_)) hostPath_ = *host;
    HostFileSource src;
    if (!hostPath_.empty() && src.Open(hostPath_) == kDosOk) kind_ = ClassifyArchive(hostPath_, src);
    if (kind_ != kNotArchive) BuildList(kind_);
}

void ArchiveViewer::BuildList(ArchiveKind kind) {
    const ArchiveFormat format = FormatOfKind(kind);
    if (format == ArchiveFormat::None) return;
    // The kind's display name is used unless the format is Host, in which case the listing
    // supplies the name (up to 20 characters) after the read.
    archiverName_ = std::string(ArchiverDisplayName(kind));
    HostFileSource src;
    if (src.Open(hostPath_) != kDosOk) return;
    // A large compressed archive is read whole: the status line shows how far, and
    // Esc stops the reading (and the viewer).
    // A quick listing never looks at the keyboard, so keys typed ahead stay for the viewer.
    VideoModel& v = Video();
    Clock& clock = ctx_.input.host().clock;
    const uint64_t lookFrom = clock.MonotonicMs() + kQuietReadMs;
    int shownPercent = -1;
    // Returning true stops the read. During the first kQuietReadMs the callback only returns
    // false. After that, the status line is rewritten only when the percentage changes: 3 of 4
    // units gives 75, done is clamped to total, and a total of 0 shows 0. A waiting key other than
    // Esc is read and the read goes on; Esc or closed input stops it.
    const ArchiveReadWatch watch = [&](uint64_t done, uint64_t total) {
        if (clock.MonotonicMs() < lookFrom) return false;
        const int percent = total > 0 ? static_cast<int>(std::min(done, total) * 100 / total) : 0;
        if (percent != shownPercent) {
            shownPercent = percent;
            v.WriteText(1, v.Rows(), Padded("Scanning file: " + path_ + "  " + std::to_string(percent) + "%", 80),
                        ctx_.statusColour);
            ctx_.input.host().console.Flush();
        }
        if (!ctx_.input.KeyOrMouseWaiting()) return false;
        return ctx_.input.InputClosed() || ctx_.input.ReadKeyOrMouse() == key::kEsc;
    };
    ArchiveListing listing = ReadArchiveListing(kind, src, watch);
    if (format == ArchiveFormat::Host) archiverName_ = listing.archiverName.substr(0, 20);
    status_ = listing.status;
    const std::vector<ArchiveMember>& members = listing.members;
    lines_.reserve(members.size());
    // Each member gives one line, and its sizes are added to the totals that DrawFrame shows.
    for (const ArchiveMember& m : members) {
        lines_.push_back(ArchiveListingLine(m, format == ArchiveFormat::Lzh));
        totalUncompressed_ += m.size;
        totalCompressed_ += m.compressedSize;
    }
    SetTotalLines(static_cast<int64_t>(lines_.size()));
}

std::string ArchiveViewer::GetLine(int64_t n) {
    // Line numbers are 1-based; any number outside 1..count gives an empty line.
    if (n < 1 || n > static_cast<int64_t>(lines_.size())) return {};
    return lines_[static_cast<size_t>(n - 1)];
}

void ArchiveViewer::DrawStatus() {
    VideoModel& v = Video();
    // The last line the window really shows (not a text viewer's count of rows).
    lastShown_ = std::min(Top() + Height() - 1, TotalLines());
    std::string bottom = " " + path_ + "   (" + std::to_string(TotalLines()) + " Files)";
    // With auto scrolling on, the marker starts at column 61, after the text is padded to 60.
    if (AutoScrolling()) bottom = Padded(bottom, 60) + "AUTO (" + std::to_string(AutoDelay()) + ")";
    v.WriteText(1, v.Rows(), Padded(bottom, 80), ctx_.statusColour);
    v.WriteText(30, 1, Padded("Files " + std::to_string(Top()) + "-" + std::to_string(lastShown_), 39),
                ctx_.statusColour);
}

std::string ArchiveViewer::PromptLine(std::string_view prompt) {
    VideoModel& v = Video();
    v.WriteText(1, 1, Padded(std::string(prompt), 69), ctx_.statusColour);
    // The answer field starts one blank after the prompt and is 35 columns wide; the title is
    // restored on row 1 as soon as the field is read.
    const std::string answer = ctx_.dialogs.ReadField(static_cast<int>(prompt.size()) + 2, 1, 35);
    v.WriteText(1, 1, Padded(std::string(kTitle), 69), ctx_.statusColour);
    return TrimmedAnswer(answer);
}

void ArchiveViewer::ShowStatusText(std::string_view text) {
    VideoModel& v = Video();
    v.WriteText(1, v.Rows(), Padded(std::string(text.substr(0, 80)), 80), ctx_.statusColour);
}

void ArchiveViewer::DrawHeader() {
    const std::string header = Padded(std::string(kColumnHeader), kMaxColumn);
    // FirstColumn is 1-based. Clamping from to the header's size turns a scroll past its end into
    // a blank header row rather than an out-of-range substr.
    const size_t from = static_cast<size_t>(FirstColumn() - 1);
    Video().WriteText(1, kHeaderRow, Padded(header.substr(std::min(from, header.size())), 80), kTextColour);
}

void ArchiveViewer::DrawFrame() {
    VideoModel& v = Video();
    v.WriteText(1, 1, Padded(std::string(kTitle), 80), ctx_.statusColour);
    v.WriteText(1, 3, "  Uncompressed Bytes: " + std::to_string(totalUncompressed_), kTextColour);
    v.WriteText(1, 4, "    Compressed Bytes: " + std::to_string(totalCompressed_), kTextColour);
    v.WriteText(40, 3, "        Archiver: " + archiverName_, kTextColour);
    v.WriteText(40, 4, "         Average: " + AverageText(totalUncompressed_, totalCompressed_), kTextColour);
    DrawHeader();
    v.WriteText(1, kHeaderRow + 1, std::string(80, '\xCD'), kTextColour);
}

void ArchiveViewer::RedrawScreen() {
    VideoModel& v = Video();
    // The whole screen is blanked before the frame, the list and the status line are drawn again.
    v.Fill(1, 1, 80, v.Rows(), ' ', kTextColour);
    DrawFrame();
    Redraw();
    DrawStatus();
}

bool ViewArchive(ViewerContext& ctx, const Dos& dos, std::string_view path) {
    Input& in = ctx.input;
    VideoModel& v = in.host().console.Video();
    HiddenCursor noCursor(v);
    const std::string expanded = dos.ExpandPath(path).substr(0, 127);
    v.Fill(1, 1, 80, v.Rows(), ' ', ListBrowser::kTextColour);
    v.WriteText(1, 1, Padded(std::string(ArchiveViewer::kTitle), 80), ctx.statusColour);
    v.WriteText(1, v.Rows(), Padded("Scanning file: " + expanded, 80), ctx.statusColour);
    v.WriteText(1, ArchiveViewer::kHeaderRow, Padded(std::string(ArchiveViewer::kColumnHeader), 80),
                ListBrowser::kTextColour);
    v.WriteText(1, ArchiveViewer::kHeaderRow + 1, std::string(80, '\xCD'), ListBrowser::kTextColour);

    // The viewer lives in this block, so it is destroyed before the screen is cleared at the end.
    bool aborted = false;
    {
        ArchiveViewer viewer(ctx, dos, expanded);
        // Stopped, not an archive and too large all return true. A damaged archive still shows the
        // members read, with the message over them.
        if (viewer.Status() == ArchiveListStatus::Stopped) {
            aborted = true;  // Esc while it was read: the user has left already
        } else if (viewer.Kind() == kNotArchive || viewer.Status() == ArchiveListStatus::TooLarge) {
            viewer.ShowStatusText(viewer.Kind() == kNotArchive ? "Not a known archive type.||Exiting viewer."
                                                                : std::string(kArchiveTooLargeText));
            // Left on screen until a key, so the reason can be read.
            in.ReadKeyOrMouse();
            aborted = true;
        } else {
            viewer.DrawFrame();
            if (viewer.Status() == ArchiveListStatus::Damaged) {
                viewer.Redraw();
                viewer.DrawStatus();
                ctx.dialogs.ShowMessage(kArchiveDamagedText);
            }
            viewer.GoHome();
            int shownColumn = viewer.FirstColumn();
            // HandleKey is called until it returns Esc; comparing shownColumn redraws the header
            // only after a horizontal scroll.
            while (viewer.HandleKey() != key::kEsc) {
                if (viewer.FirstColumn() != shownColumn) {
                    shownColumn = viewer.FirstColumn();
                    viewer.DrawHeader();
                }
            }
        }
    }
    v.Fill(1, 1, 80, v.Rows(), ' ', ListBrowser::kTextColour);
    return aborted;
}

}  // namespace wyn
