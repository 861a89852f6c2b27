// The text viewer: any file shown as lines of text, read through a LineFile.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/line_file.h"
#include "fm/view/list_browser.h"

namespace wyn {

class TextViewer final : public ListBrowser {
public:
    static constexpr std::string_view kTitle = "Wyn Text Viewer";

    // The window is columns 1..80, rows 2..(screen rows - 1).
    TextViewer(ViewerContext& ctx, std::unique_ptr<LineFile> file);
    // The file's real name when it is shown under an alias: the status row shows it too.
    void SetHostName(std::string host) { hostName_ = std::move(host); }

    std::string GetLine(int64_t n) override;
    void DrawStatus() override;
    std::string PromptLine(std::string_view prompt) override;
    void ShowStatusText(std::string_view text) override;
    void RedrawScreen() override;

    LineFile& File() { return *file_; }

    // How much of the file's start decides how it is shown (see the constructor).
    static constexpr size_t kDetectBytes = 64 * 1024;

protected:
    int64_t FindLine(int64_t first, int64_t last, bool forward) override;
    void OtherKey(uint8_t k) override;

private:
    std::unique_ptr<LineFile> file_;
    TextEncoding detected_;
    std::string hostName_;
};

// TABs become spaces up to the next tab stop; the result keeps at most 255 characters (CP437).
std::string ExpandTabs(std::string_view line, unsigned tabSize);

// Opens a file for the viewer with the given options (the abort poll among them).
using LineFileOpener = std::function<std::unique_ptr<LineFile>(const LineFileOptions&)>;

// Runs the text viewer over the file that open() gives, named name (and, when it is
// an alias, hostName), until the user leaves it; the screen is cleared afterwards and
// the caller draws its own again.
void ViewText(ViewerContext& ctx, std::string_view name, const LineFileOpener& open, std::string_view hostName = {});

}  // namespace wyn
