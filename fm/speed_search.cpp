// Speed search: the matching, the characters a search takes, and the box.
#include "fm/speed_search.h"

#include "common/config/colour_table.h"
#include "common/config/session_record.h"
#include "platform/dos/dos_charset.h"
#include "platform/video.h"

namespace wyn {

namespace {

constexpr char kFieldFill = '\xFA';  // "·"

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithIgnoringCase(std::string_view name, std::string_view text) {
    if (name.size() < text.size()) return false;
    for (size_t j = 0; j < text.size(); ++j)
        if (UpperAscii(name[j]) != UpperAscii(text[j])) return false;
    return true;
}

}  // namespace

char AltKeyCharacter(uint8_t key) {
    static constexpr std::string_view kTopRow = "QWERTYUIOP", kMiddleRow = "ASDFGHJKL", kBottomRow = "ZXCVBNM";
    if (key >= 144 && key <= 153) return kTopRow[key - 144];
    if (key >= 158 && key <= 166) return kMiddleRow[key - 158];
    if (key >= 172 && key <= 178) return kBottomRow[key - 172];
    if (key >= 248) return static_cast<char>('1' + (key - 248));
    if (key == 134) return '9';
    if (key == 135) return '0';
    return 0;
}

bool EndsSpeedSearch(uint8_t key) {
    return key == 9 || key == 13 || key == 27 || key == 138 || (key >= 188 && key <= 196) ||
           (key >= 199 && key <= 201) || (key >= 207 && key <= 210) || (key >= 213 && key <= 241) || key == 246;
}

bool IsSpeedSearchCharacter(uint8_t ch) {
    return (ch >= 33 && ch <= 41) || (ch >= 43 && ch <= 57) || (ch >= 64 && ch <= 91) || (ch >= 93 && ch <= 123) ||
           ch == 125;
}

int FindSpeedSearchMatch(const std::vector<FileEntry>& entries, std::string_view text, bool hostNames) {
    // Host names are UTF-8: the text is turned into it once, and since every
    // CP437 character becomes a whole UTF-8 sequence, a byte prefix is a prefix
    // of whole characters.
    const std::string hostText = hostNames ? HostTextFromCp437(text) : std::string();
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileEntry& e = entries[i];
        if (StartsWithIgnoringCase(e.name, text) ||
            (hostNames && e.hostName && StartsWithIgnoringCase(*e.hostName, hostText)))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

int SpeedSearchTop(int top, int index, int visible) {
    if (index < top || top < 1) return index;
    return index > top + visible - 1 ? index - visible + 1 : top;
}

void SpeedSearch::Open(int panelBottom) {
    const int b = panelBottom, rows = video_.Rows();
    WindowStyle style;
    style.frame = FrameKind::Double;
    style.frameAttr = style.textAttr = colours_.Attr(Colour::FunctionWindow);
    style.title = "Speed Search";
    style.brackets = TitleBrackets::DoubleTee;
    if (rows - b < 3) {
        // No room below the panel window: the box sits inside it.
        style.shadow = true;
        style.titleCol = 33;
        box_ = std::make_unique<Window>(video_, 32, b - 5, 62, b - 1, style);
        col_ = 47;
        row_ = b - 3;
    } else {
        style.titleCol = 6;
        box_ = std::make_unique<Window>(video_, 5, b, 35, b + 4, style);
        col_ = 20;
        row_ = b + 2;
    }
    session_.speedSearch.clear();
    Draw();
    session_.inputMode = SessionRecord::kInputSpeedSearch;
}

void SpeedSearch::Close() {
    box_.reset();
    session_.speedSearch.clear();
    session_.inputMode = SessionRecord::kInputNormal;
}

int SpeedSearch::Extend(std::string_view ch, const std::vector<FileEntry>& entries, bool hostNames) {
    std::string& text = session_.speedSearch;
    // The record holds the text's bytes: a character that would not fit whole is not taken.
    if (ch.empty() || text.size() + ch.size() > kSpeedSearchMax) return 0;
    std::string wanted = text;
    if (ch.size() == 1) wanted += UpperAscii(ch[0]);
    else wanted += ch;
    const int i = FindSpeedSearchMatch(entries, wanted, hostNames);
    if (i != 0) text = std::move(wanted);
    return i;
}

std::optional<std::string> SpeedSearch::Shorten() {
    std::string& text = session_.speedSearch;
    text.resize(text.size() - LastCharacterBytes(text));
    if (text.empty()) return std::nullopt;
    const size_t n = LastCharacterBytes(text);
    std::string last = text.substr(text.size() - n);
    text.resize(text.size() - n);
    return last;
}

void SpeedSearch::Draw() {
    if (!box_) return;
    box_->DrawFrame();
    box_->Clear();
    box_->WriteAt(col_ - 13, row_, "Search Text:", colours_.Attr(Colour::FunctionText));
    // A character the code page lacks shows as a stand-in.
    std::string field = Cp437Shown(session_.speedSearch);
    const int typed = static_cast<int>(field.size());
    field.resize(kSpeedSearchMax, kFieldFill);
    box_->WriteAt(col_, row_, field, colours_.Attr(Colour::DirectoryHilight));
    video_.SetCursor(col_ + typed, row_);
    video_.SetCursorVisible(true);
}

}  // namespace wyn
