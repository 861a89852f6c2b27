#include "fm/view/text_viewer.h"

#include <algorithm>

#include "common/line_search.h"
#include "fm/view/status_host_name.h"
#include "platform/padded_text.h"

namespace wyn {

namespace {
std::string Trimmed(std::string_view s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}
}  // namespace

std::string ExpandTabs(std::string_view line, unsigned tabSize) {
    return ExpandTabsIn(line, tabSize, TextEncoding::Cp437, LineFile::kMaxLine);
}

TextViewer::TextViewer(ViewerContext& ctx, std::unique_ptr<LineFile> file)
    : ListBrowser(ctx, 1, 2, 80, ctx.input.host().console.Video().Rows() - 1), file_(std::move(file)) {
    SetTotalLines(file_->TotalLines());
    // Decided from the start of the file alone, so that a file of any size shows
    // at once: a byte sequence further on that is not UTF-8 shows as CP437
    // bytes, and F7 switches the whole file either way.
    detected_ = DetectEncoding(file_->Head(kDetectBytes), file_->Size() <= static_cast<int64_t>(kDetectBytes));
    SetEncoding(detected_);
}

void TextViewer::OtherKey(uint8_t k) {
    if (k != key::kF7) return;
    SetEncoding(Encoding() == TextEncoding::Utf8 ? TextEncoding::Cp437 : TextEncoding::Utf8);
    Redraw();
}

std::string TextViewer::GetLine(int64_t n) {
    if (file_->GoToLine(n) != kLineOk) {
        file_->ClearError();
        return {};
    }
    // The file keeps more bytes of a line than 255 characters take; what is shown
    // is cut to 255 columns here, never inside a character.
    std::string_view raw = file_->CurrentLine();
    if (Encoding() == TextEncoding::Utf8 && raw.size() >= LineFile::kShownLineBytes) raw = WithoutCutSequence(raw);
    return ExpandTabsIn(raw, ctx_.settings.tabSize, Encoding(), LineFile::kMaxLine);
}

void TextViewer::DrawStatus() {
    VideoModel& v = Video();
    const int rows = v.Rows();
    lastShown_ = std::min(Top() + (rows - 3), TotalLines());
    std::string bottom = " " + file_->Name() + "   (" + std::to_string(TotalLines()) + " Lines)";
    const size_t named = bottom.size();
    if (AutoScrolling()) bottom = Padded(bottom, 60) + "AUTO (" + std::to_string(AutoDelay()) + ")";
    v.WriteText(1, rows, Padded(bottom, 80), ctx_.statusColour);
    ShowHostNameAfter(v, rows, named, hostName_, AutoScrolling() ? 59 : 80, ctx_.statusColour);
    const std::string lines = "Lines " + std::to_string(Top()) + "-" + std::to_string(lastShown_) + "   Column " +
                              std::to_string(FirstColumn());
    v.WriteText(30, 1, Padded(lines, 39), ctx_.statusColour);
    // A CP437 file keeps the row it always had; what F7 does is told once it matters.
    const bool told = Encoding() == TextEncoding::Utf8 || Encoding() != detected_;
    const std::string_view mark = Encoding() == TextEncoding::Utf8 ? "UTF-8 (F7)" : "CP437 (F7)";
    // Between the title and the line numbers: the clock takes the right end of the row.
    v.WriteText(18, 1, Padded(std::string(told ? mark : ""), 10), ctx_.statusColour);
}

std::string TextViewer::PromptLine(std::string_view prompt) {
    VideoModel& v = Video();
    v.WriteText(1, 1, Padded(std::string(prompt), 69), ctx_.statusColour);
    const std::string answer = ctx_.dialogs.ReadField(static_cast<int>(prompt.size()) + 2, 1, 35);
    v.WriteText(1, 1, Padded(std::string(kTitle), 69), ctx_.statusColour);
    return Trimmed(answer);
}

void TextViewer::RedrawScreen() {
    VideoModel& v = Video();
    v.Fill(1, 1, 80, v.Rows(), ' ', kTextColour);
    v.WriteText(1, 1, Padded(std::string(kTitle), 80), ctx_.statusColour);
    Redraw();
    DrawStatus();
}

void TextViewer::ShowStatusText(std::string_view text) {
    VideoModel& v = Video();
    v.WriteText(1, v.Rows(), Padded(std::string(text.substr(0, 80)), 80), ctx_.statusColour);
}

int64_t TextViewer::FindLine(int64_t first, int64_t last, bool forward) {
    // The bytes are scanned in bulk; a line is judged as shown, TABs expanded.
    const std::optional<std::string> text = SearchBytesOf(SearchText());
    if (!text) return 0;
    const LineSearch search{*text, !CaseSensitive(), true};
    const int64_t found = file_->Find(first, forward, search, [&](int64_t n) { return Matches(GetLine(n)); },
                                      [&] { return SearchAborted(); });
    file_->ClearError();
    if (found <= 0) return found;
    return (forward ? found <= last : found >= last) ? found : 0;
}

void ViewText(ViewerContext& ctx, std::string_view name, const LineFileOpener& open, std::string_view hostName) {
    Input& in = ctx.input;
    Console& console = in.host().console;
    VideoModel& v = console.Video();
    const int rows = v.Rows();
    // No text cursor in the viewer; the prompt line's field shows its own while it asks.
    HiddenCursor noCursor(v);
    v.Fill(1, 1, 80, rows, ' ', ListBrowser::kTextColour);
    v.WriteText(1, 1, Padded(std::string(TextViewer::kTitle), 80), ctx.statusColour);
    v.WriteText(1, rows, Padded("Scanning file: " + std::string(name), 80), ctx.statusColour);

    LineFileOptions options;
    // Esc (or the right button) while a large file is scanned leaves the viewer.
    options.abortPoll = [&] { return LeaveRequested(in); };
    options.lineBytes = LineFile::kShownLineBytes;
    std::unique_ptr<LineFile> file = open(options);
    if (!file) {
        ctx.dialogs.ShowMessage("|Insufficient Memory to view file.|");
    } else if (file->Error() == kLineAborted) {
        // Left on purpose: nothing to say.
    } else if (file->Error() != kLineOk && file->Error() != kLineEof) {
        ctx.dialogs.ShowMessage(LineFileErrorText(file->Error()) + "||Exiting viewer.");
    } else {
        TextViewer viewer(ctx, std::move(file));
        viewer.SetHostName(std::string(hostName));
        viewer.GoHome();
        while (viewer.HandleKey() != key::kEsc) {
        }
    }
    v.Fill(1, 1, 80, v.Rows(), ' ', ListBrowser::kTextColour);
}

}  // namespace wyn
