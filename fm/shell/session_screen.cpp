/*
 * Keeps the DOS user screen and the full host directory as companion files of a session file. A
 * screen is stored as the magic text, then one byte each for the row count, cursor column and
 * cursor row, then every cell row by row as a character byte and an attribute byte. DosScreenRows
 * checks this layout, and both the loader and the decoder rely on it.
 */
#include "fm/shell/session_screen.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/proc/session_file.h"
#include "platform/video.h"

namespace wyn {
namespace {

constexpr std::string_view kScreenFileMagic = "WynScr";
constexpr size_t kHeader = 6 + 3;  // magic, rows, cursor column, cursor row
constexpr std::string_view kScreenSuffix = "screen";
constexpr std::string_view kDirSuffix = "dir";
// The largest valid file, 50 rows, bounds the read. A 25-row screen takes 9 + 25 × kCols × 2
// bytes.
constexpr size_t kMaxScreen = kHeader + 50 * VideoModel::kCols * 2;
constexpr size_t kMaxDir = 4096;

}  // namespace

std::string EncodeDosScreen(const VideoModel& video) {
    std::string out(kScreenFileMagic);
    out += static_cast<char>(video.Rows());
    out += static_cast<char>(video.CursorCol());
    out += static_cast<char>(video.CursorRow());
    for (int r = 1; r <= video.Rows(); ++r)
        for (int c = 1; c <= VideoModel::kCols; ++c) {
            const Cell cell = video.ScreenCell(c, r);
            out += static_cast<char>(cell.ch);
            out += static_cast<char>(cell.attr);
        }
    return out;
}

int DosScreenRows(std::string_view bytes) {
    if (bytes.size() < kHeader || bytes.substr(0, kScreenFileMagic.size()) != kScreenFileMagic) return 0;
    const int rows = static_cast<uint8_t>(bytes[6]);
    // Only 25, 43 or 50 rows are accepted, and the size must match that count exactly, so a
    // truncated or padded file gives 0.
    if (rows != 25 && rows != 43 && rows != 50) return 0;
    return bytes.size() == kHeader + static_cast<size_t>(rows) * VideoModel::kCols * 2 ? rows : 0;
}

bool DecodeDosScreen(std::string_view bytes, VideoModel& video) {
    const int rows = DosScreenRows(bytes);
    if (rows == 0) return false;
    const int shown = std::min(rows, video.Rows());
    size_t at = kHeader;
    // Every stored row is walked so that at keeps moving, but only rows the video also has are
    // drawn; a 50-row screen on a 25-row video shows its top 25 rows.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= VideoModel::kCols; ++c, at += 2)
            if (r <= shown) video.Put(c, r, static_cast<uint8_t>(bytes[at]), static_cast<uint8_t>(bytes[at + 1]));
    // The stored cursor is clamped, so a row beyond the drawn rows lands on the last drawn row.
    video.SetCursor(std::clamp<int>(static_cast<uint8_t>(bytes[7]), 1, VideoModel::kCols),
                    std::clamp<int>(static_cast<uint8_t>(bytes[8]), 1, shown));
    return true;
}

bool SaveDosScreen(const SessionFile& file, const VideoModel& video) {
    return file.WriteCompanion(kScreenSuffix, EncodeDosScreen(video)) == kDosOk;
}

std::optional<std::string> LoadDosScreenBytes(const SessionFile& file) {
    std::optional<std::string> bytes = file.ReadCompanion(kScreenSuffix, kMaxScreen);
    if (!bytes || DosScreenRows(*bytes) == 0) return std::nullopt;
    return bytes;
}

bool SaveCurrentHostDir(const SessionFile& file, const std::string& hostDir) {
    return file.WriteCompanion(kDirSuffix, hostDir) == kDosOk;
}

std::optional<std::string> LoadCurrentHostDir(const SessionFile& file) {
    std::optional<std::string> dir = file.ReadCompanion(kDirSuffix, kMaxDir);
    // A stored directory is used only if it is non-empty, starts with '/' and holds no NUL byte;
    // anything else counts as no directory.
    if (!dir || dir->empty() || (*dir)[0] != '/' || dir->find('\0') != std::string::npos) return std::nullopt;
    return dir;
}

void RemoveSessionCompanions(const SessionFile& file) {
    file.RemoveCompanion(kScreenSuffix);
    file.RemoveCompanion(kDirSuffix);
}

}  // namespace wyn
