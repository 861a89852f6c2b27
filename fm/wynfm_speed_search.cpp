// Speed search: the box under (or inside) the panel window, the matching, and
// the keys that extend, shorten or end a search.
#include "fm/speed_search.h"

#include "fm/wynfm.h"
#include "kit/window.h"

namespace wyn {

namespace {

constexpr char kFieldFill = '\xFA';  // "·"
constexpr int kSpeedSearchHelpTopic = 90;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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

int FindSpeedSearchMatch(const std::vector<FileEntry>& entries, std::string_view text) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        if (name.size() < text.size()) continue;
        bool same = true;
        for (size_t j = 0; j < text.size() && same; ++j) same = UpperAscii(name[j]) == UpperAscii(text[j]);
        if (same) return static_cast<int>(i) + 1;
    }
    return 0;
}

int SpeedSearchTop(int top, int index, int visible) {
    if (index < top || top < 1) return index;
    return index > top + visible - 1 ? index - visible + 1 : top;
}

void WynFm::SpeedSearchKey(uint8_t key, char32_t typed) {
    auto add = [&](char ch) {
        if (!speedBox_) OpenSpeedSearch();
        if (speedBox_) SpeedSearchAdd(ch);
    };
    if (typed >= 0x80) {
        // A letter of a name, even where its code is an Alt key's or an ending key's
        // ("è" is Ctrl-PgUp's); one CP437 lacks (its code is '?') is in no name.
        if (key != '?') add(static_cast<char>(key));
        return;
    }
    char ch = AltKeyCharacter(key);
    if (ch == 0) ch = UpperAscii(static_cast<char>(key));
    const uint8_t c = static_cast<uint8_t>(ch);
    std::string& text = session_.speedSearch;
    if (c == key::kBackspace) {
        if (text.empty()) return;
        text.pop_back();
        if (text.empty()) return CloseSpeedSearch();
        const char last = text.back();
        text.pop_back();
        SpeedSearchAdd(last);
        return;
    }
    if (EndsSpeedSearch(c)) {
        CloseSpeedSearch();
        if (key != key::kEsc) DispatchKey(key);
        return;
    }
    if (IsSpeedSearchCharacter(c)) return add(ch);
    if (c == key::kF1) ShowHelpTopic(kSpeedSearchHelpTopic);
}

void WynFm::OpenSpeedSearch() {
    const Panel& a = panels_[0];
    if (!a.ListsFiles()) return;
    if (session_.inputMode != 0 || !session_.panelsShown) return;
    DrawFunctionBar(kBarPlain);
    VideoModel& video = host_.console.Video();
    const int b = bottom_, rows = video.Rows();
    WindowStyle style;
    style.frame = FrameKind::Double;
    style.frameAttr = style.textAttr = colours_.Attr(Colour::FunctionWindow);
    style.title = "Speed Search";
    style.brackets = TitleBrackets::DoubleTee;
    if (rows - b < 3) {
        // No room below the panel window: the box sits inside it.
        style.shadow = true;
        style.titleCol = 33;
        speedBox_ = std::make_unique<Window>(video, 32, b - 5, 62, b - 1, style);
        speedCol_ = 47;
        speedRow_ = b - 3;
    } else {
        style.titleCol = 6;
        speedBox_ = std::make_unique<Window>(video, 5, b, 35, b + 4, style);
        speedCol_ = 20;
        speedRow_ = b + 2;
    }
    session_.speedSearch.clear();
    DrawSpeedSearchBox();
    video.SetCursor(speedCol_, speedRow_);
    video.SetCursorVisible(true);
    session_.inputMode = SessionRecord::kInputSpeedSearch;
}

void WynFm::DrawSpeedSearchBox() {
    if (!speedBox_) return;
    speedBox_->DrawFrame();
    speedBox_->Clear();
    speedBox_->WriteAt(speedCol_ - 13, speedRow_, "Search Text:", colours_.Attr(Colour::FunctionText));
    std::string field = session_.speedSearch;
    field.resize(kSpeedSearchMax, kFieldFill);
    speedBox_->WriteAt(speedCol_, speedRow_, field, colours_.Attr(Colour::DirectoryHilight));
}

void WynFm::SpeedSearchAdd(char ch) {
    std::string& text = session_.speedSearch;
    if (text.size() >= kSpeedSearchMax) return;
    std::string wanted = text + UpperAscii(ch);
    Panel& a = panels_[0];
    const int i = FindSpeedSearchMatch(a.entries, wanted);
    if (i == 0) return;  // nothing starts so: the character is not taken
    text = wanted;
    HideCursor();
    a.cursor = i;
    a.topIndex = SpeedSearchTop(a.topIndex, i, a.VisibleLines());
    RedrawActive();
    // The panel may have painted over the box.
    DrawSpeedSearchBox();
    host_.console.Video().SetCursor(speedCol_ + static_cast<int>(text.size()), speedRow_);
    host_.console.Video().SetCursorVisible(true);
}

void WynFm::CloseSpeedSearch() {
    speedBox_.reset();
    session_.speedSearch.clear();
    session_.inputMode = SessionRecord::kInputNormal;
    // What lay beneath the box was saved before the panel moved.
    DrawPanels();
    DrawPrompt();
}

}  // namespace wyn
