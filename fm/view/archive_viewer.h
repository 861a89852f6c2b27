// The archive viewer: an archive's members as one listing line each, browsed
// like text, with the totals and the average compression above the list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fm/archive/archive_kind.h"
#include "fm/archive/archive_members.h"
#include "fm/view/list_browser.h"

namespace wyn {

class Dos;

class ArchiveViewer : public ListBrowser {
public:
    static constexpr std::string_view kTitle = "Wyn Archive File Viewer";
    static constexpr std::string_view kColumnHeader = "File name        Normal Compressed   Factor Method   Path";
    static constexpr int kHeaderRow = 6;
    static constexpr int kFirstListRow = 8;

    // The window is columns 1..80, rows 8..(screen rows - 1). The archive at the DOS
    // path is classified and, when it is one, listed at once.
    ArchiveViewer(ViewerContext& ctx, const Dos& dos, std::string_view path);

    std::string GetLine(int64_t n) override;
    void DrawStatus() override;
    std::string PromptLine(std::string_view prompt) override;
    void ShowStatusText(std::string_view text) override;
    void RedrawScreen() override;
    // Fills the line list and the totals from the archive (nothing for a kind no reader serves).
    virtual void BuildList(ArchiveKind kind);

    ArchiveKind Kind() const { return kind_; }
    const std::string& Path() const { return path_; }
    int64_t TotalUncompressed() const { return totalUncompressed_; }
    int64_t TotalCompressed() const { return totalCompressed_; }
    const std::string& ArchiverName() const { return archiverName_; }
    ArchiveListStatus Status() const { return status_; }

    // The title, the totals, the column header from FirstColumn() and its rule.
    void DrawFrame();
    void DrawHeader();

private:
    const Dos& dos_;
    std::string path_;
    std::string hostPath_;
    ArchiveKind kind_ = kNotArchive;
    std::vector<std::string> lines_;
    int64_t totalUncompressed_ = 0;
    int64_t totalCompressed_ = 0;
    std::string archiverName_ = "Unknown";
    ArchiveListStatus status_ = ArchiveListStatus::Ok;
};

// One listing line: name (12), sizes (11 + 11), factor (8) and "%", then the method
// and the member's directory; LZH lines keep the five method characters and put the
// path at column 53.
std::string ArchiveListingLine(const ArchiveMember& member, bool lzhLayout);
// The compression factor 100 - 100 * compressed / uncompressed with two decimals,
// "0.00" unless both sizes are above 0.
std::string CompressionFactor(int64_t uncompressed, int64_t compressed);
// The average as the totals show it: right-aligned in 5 columns (a longer number keeps
// its first 5 characters) and "%"; " 0.00%" unless both totals are above 0.
std::string AverageText(int64_t uncompressed, int64_t compressed);

// The View command's archive viewer over the file at a DOS path, until the user
// leaves with Esc. True when the viewer ended by itself (the file is no archive it
// knows). The screen is cleared afterwards; the caller draws its own again.
bool ViewArchive(ViewerContext& ctx, const Dos& dos, std::string_view path);

}  // namespace wyn
